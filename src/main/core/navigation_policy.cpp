/*
 * Judges an address by plain text prefixes: first against the page's origin, then, for a link the
 * user clicked, against the scope; what neither admits is refused.
 */
#include "core/navigation_policy.h"

#include <optional>

namespace kestavo {

bool isOfOrigin(std::string_view url, std::string_view origin) {
  // An empty origin is a prefix of everything, so without this test "/x" would pass as the app's
  // own.
  if (origin.empty() || url.substr(0, origin.size()) != origin) return false;
  // "kestavo://app.localhost.evil" or "…localhost:1" are other origins.
  if (url.size() == origin.size()) return true;
  const char next = url[origin.size()];
  return next == '/' || next == '?' || next == '#';
}

NavigationVerdict judgeNavigation(const NavigationRequest& request, std::string_view pageOrigin,
                                  const config::UrlOpenScope& scope) {
  constexpr std::string_view kBlob = "blob:";
  const std::string_view url = request.url;
  if (isOfOrigin(url, pageOrigin)) return NavigationVerdict::kAllow;
  if (url.substr(0, kBlob.size()) == kBlob && isOfOrigin(url.substr(kBlob.size()), pageOrigin)) {
    return NavigationVerdict::kAllow;
  }
  if (request.userLinkClick && scope.check(url, std::nullopt)) return NavigationVerdict::kHandOver;
  return NavigationVerdict::kRefuse;
}

}  // namespace kestavo
