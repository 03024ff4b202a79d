/*
 * Pins the values compiled into the program and the content security policy built from them, so
 * that a change to either has to be made here as well. The second test feeds the configuration's
 * own connect origins to the policy builder, which ties the two together.
 */
#include "config/shell_configuration.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "config/content_security_policy.h"

namespace kestavo::config {
namespace {

TEST(ShellConfiguration, CarriesTheCompiledInValues) {
  const ShellConfiguration c = buildShellConfiguration();
  EXPECT_EQ(c.productName, "Kestavo");
  EXPECT_EQ(c.version, "1.0.0");
  EXPECT_EQ(c.identifier, "pl.kestavo.app");
  EXPECT_EQ(c.pageOrigin, "kestavo://app.localhost");

  const WindowSettings& w = c.window;
  EXPECT_EQ(w.label, "main");
  EXPECT_EQ(w.title, "Kestavo");
  EXPECT_EQ(w.startPage, "index.html");
  EXPECT_EQ(std::make_pair(w.width, w.height), std::make_pair(1366, 768));
  EXPECT_EQ(std::make_pair(w.minWidth, w.minHeight), std::make_pair(1640, 930));
  EXPECT_TRUE(w.center);
  EXPECT_FALSE(w.resizable);
  EXPECT_TRUE(w.create);
  EXPECT_EQ(w.background.r, 0x12);
  EXPECT_EQ(w.background.g, 0x12);
  EXPECT_EQ(w.background.b, 0x12);
  EXPECT_EQ(w.background.a, 255);

  EXPECT_EQ(c.package.name, "Kestavo");
  EXPECT_EQ(c.package.version, "1.0.0");
  EXPECT_EQ(c.package.authors, "you");
  EXPECT_EQ(c.package.packageName, "kestavo");

  // Compared as parsed JSON, so key order and spacing in the string do not matter.
  const auto settings = nlohmann::json::parse(c.serviceSettingsJson);
  EXPECT_EQ(settings,
            nlohmann::json::parse(R"({"deep-link":{"desktop":{"schemes":["kestavo"]}},"fs":null,)"
                                  R"("http":null,"opener":null})"));
  // Only the sizes are pinned: adding or removing an entry fails here, swapping one for another
  // does not.
  EXPECT_EQ(c.allowList.size(), 95u);
  EXPECT_EQ(c.urlOpenScope.allow.size(), 4u);
  EXPECT_TRUE(c.urlOpenScope.deny.empty());
}

}  // namespace
}  // namespace kestavo::config

namespace kestavo::config {
namespace {

// The style hash passed in lands in style-src after 'self'. The built-in configuration adds no
// connect origin, so connect-src stays at 'self' alone.
TEST(ContentSecurityPolicy, LoadsAndSendsOnlyToTheAppsOwnOrigin) {
  EXPECT_EQ(contentSecurityPolicy({"'sha256-abc='"}, buildShellConfiguration().connectOrigins),
            "default-src 'self'; style-src 'self' 'sha256-abc='; img-src 'self' data: blob:; "
            "font-src 'self'; connect-src 'self'; frame-src 'self'; object-src 'none'; "
            "base-uri 'none'");
  // A configured origin (the update manifest's) widens connect-src only.
  const std::string widened =
      contentSecurityPolicy({"'sha256-abc='"}, {"https://updates.kestavo.pl"});
  EXPECT_NE(widened.find("; connect-src 'self' https://updates.kestavo.pl;"), std::string::npos)
      << widened;
  // The first and the last occurrence are the same one, so the origin stands in no other
  // directive.
  EXPECT_EQ(widened.find("https://updates.kestavo.pl"),
            widened.rfind("https://updates.kestavo.pl"));
}

}  // namespace
}  // namespace kestavo::config
