// Which navigations the window's web view may make. The page is the app: no
// frame may leave the app's origin, and the web view never opens a second view.
#pragma once

#include <string>
#include <string_view>

#include "config/url_open_scope.h"

namespace kestavo {

struct NavigationRequest {
  std::string url;
  // The user activated a link (not a script, not a redirect, not a form).
  bool userLinkClick = false;
};

enum class NavigationVerdict {
  kAllow,     // stays in the web view
  kHandOver,  // refused here, opened with the system's handler instead
  kRefuse,
};

// Allowed: addresses of `pageOrigin` and blob: addresses of it (downloads).
// Anything else (about:blank and data: included) is refused; a user's link
// click that `scope` admits goes to the system's handler.
NavigationVerdict judgeNavigation(const NavigationRequest& request, std::string_view pageOrigin,
                                  const config::UrlOpenScope& scope);

// Whether `url` is an address of `origin` ("scheme://host[:port]").
bool isOfOrigin(std::string_view url, std::string_view origin);

}  // namespace kestavo
