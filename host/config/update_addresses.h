// Where the front end's update check asks and what it offers: build settings.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace kestavo::config {

struct UpdateAddresses {
  std::string manifestUrl;  // the version manifest (wersja.json)
  std::string pageUrl;      // the download page
};

// "scheme://host[:port]" of an http or https address with a host and no user part, as
// a content security policy names it; nothing for anything else.
std::optional<std::string> webOrigin(std::string_view url);

// Both addresses when both are web addresses, else nothing: half a setting stays off.
std::optional<UpdateAddresses> validUpdateAddresses(std::string_view manifestUrl,
                                                    std::string_view pageUrl);

// The build settings UPDATE_MANIFEST_URL and UPDATE_PAGE_URL (empty by default).
std::optional<UpdateAddresses> compiledUpdateAddresses();

}  // namespace kestavo::config
