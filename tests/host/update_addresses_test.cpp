#include "config/update_addresses.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "config/shell_configuration.h"

namespace kestavo::config {
namespace {

struct OriginCase {
  const char* url;
  std::optional<std::string> origin;
};

class WebOrigin : public ::testing::TestWithParam<OriginCase> {};

TEST_P(WebOrigin, IsWhatAPolicyNames) { EXPECT_EQ(webOrigin(GetParam().url), GetParam().origin); }

INSTANTIATE_TEST_SUITE_P(
    Addresses, WebOrigin,
    ::testing::Values(OriginCase{"https://kestavo.example/wersja.json", "https://kestavo.example"},
                      OriginCase{"http://127.0.0.1:8123/w.json?x=1", "http://127.0.0.1:8123"},
                      OriginCase{"HTTPS://Kestavo.Example:443/a", "https://kestavo.example"},
                      OriginCase{"http://example.test:80/", "http://example.test"},
                      OriginCase{"http://[::1]:9000/w.json", "http://[::1]:9000"},
                      OriginCase{"https://user:pass@kestavo.example/", std::nullopt},
                      OriginCase{"ftp://kestavo.example/w.json", std::nullopt},
                      OriginCase{"file:///etc/passwd", std::nullopt},
                      OriginCase{"/wersja.json", std::nullopt},
                      OriginCase{"https://", std::nullopt}, OriginCase{"", std::nullopt}));

TEST(UpdateAddresses, BothOrNeither) {
  EXPECT_TRUE(validUpdateAddresses("https://a.example/w.json", "https://a.example/p"));
  EXPECT_FALSE(validUpdateAddresses("https://a.example/w.json", ""));
  EXPECT_FALSE(validUpdateAddresses("", "https://a.example/p"));
  EXPECT_FALSE(validUpdateAddresses("https://a.example/w.json", "javascript:alert(1)"));
}

TEST(UpdateAddresses, TheDefaultBuildNamesNoneAndSendsNowhere) {
  EXPECT_FALSE(compiledUpdateAddresses());
  EXPECT_TRUE(buildShellConfiguration().connectOrigins.empty());
}

}  // namespace
}  // namespace kestavo::config
