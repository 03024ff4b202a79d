// The content security policy served with the app's files: the page loads and
// sends only to its own origin, with the few exceptions listed here.
#pragma once

#include <string>
#include <vector>

namespace kestavo::config {

// `inlineStyleHashes`: "'sha256-…'" of the inline style elements the stored
// pages keep (the pre-loader's); `connectOrigins`: origins besides the app's
// own that the page may send requests to (ShellConfiguration::connectOrigins).
std::string contentSecurityPolicy(const std::vector<std::string>& inlineStyleHashes,
                                  const std::vector<std::string>& connectOrigins);

}  // namespace kestavo::config
