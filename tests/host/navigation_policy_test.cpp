/*
 * Runs a table of addresses through judgeNavigation(), which allows, refuses or hands over each
 * one. The verdict depends on the address, on whether the user clicked a link, on the app's origin
 * and on the scope of addresses that may be opened outside.
 */
#include "core/navigation_policy.h"

#include <gtest/gtest.h>

namespace kestavo {
namespace {

constexpr const char* kOrigin = "kestavo://app.localhost";

TEST(JudgeNavigation, KeepsTheWindowOnTheApp) {
  const auto scope = config::UrlOpenScope::standard();
  using V = NavigationVerdict;
  const struct {
    const char* url;
    bool userLinkClick;
    V expected;
  } cases[] = {
      {"kestavo://app.localhost/index.html", false, V::kAllow},
      {"kestavo://app.localhost", false, V::kAllow},
      {"kestavo://app.localhost?x=1", false, V::kAllow},
      {"kestavo://app.localhost#top", true, V::kAllow},
      {"blob:kestavo://app.localhost/5b1f-22c0", false, V::kAllow},
      // Look-alikes of the origin.
      {"kestavo://app.localhost.evil/index.html", false, V::kRefuse},
      {"kestavo://app.localhost:8080/index.html", false, V::kRefuse},
      {"kestavo://app.localhostx/", true, V::kRefuse},
      {"blob:https://example.com/5b1f", false, V::kRefuse},
      {"blob:kestavo://app.localhost.evil/5b1f", true, V::kRefuse},
      // Pages without an address of their own.
      {"about:blank", false, V::kRefuse},
      {"about:blank", true, V::kRefuse},
      {"about:srcdoc", false, V::kRefuse},
      {"data:text/html,<p>x", false, V::kRefuse},
      {"data:text/html,<p>x", true, V::kRefuse},
      {"javascript:alert(1)", true, V::kRefuse},
      // Elsewhere: only a user's link click that the scope admits goes to the system.
      {"https://example.com/", false, V::kRefuse},
      {"https://example.com/", true, V::kHandOver},
      {"http://example.com/a?b#c", true, V::kHandOver},
      {"mailto:someone@example.com", true, V::kHandOver},
      {"tel:+48123", true, V::kHandOver},
      {"ftp://example.com/file", true, V::kRefuse},
      {"file:///etc/passwd", true, V::kRefuse},
      {"HTTPS://example.com/", true, V::kRefuse},
  };
  for (const auto& c : cases) {
    // The message names the address and the click, which tells apart rows that share an address.
    EXPECT_EQ(judgeNavigation({c.url, c.userLinkClick}, kOrigin, scope), c.expected)
        << c.url << (c.userLinkClick ? " (link click)" : "");
  }
}

}  // namespace
}  // namespace kestavo
