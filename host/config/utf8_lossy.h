// Bytes -> valid UTF-8; each maximal invalid subsequence becomes U+FFFD.
#pragma once

#include <string>
#include <string_view>

namespace kestavo::config {

std::string utf8Lossy(std::string_view bytes);

}  // namespace kestavo::config
