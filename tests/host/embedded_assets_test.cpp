#include "config/embedded_assets.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "config/asset_resolver.h"
#include "config/shell_configuration.h"

namespace kestavo::config {
namespace {

// The table generated from this build's dist/.
TEST(EmbeddedAssets, EveryEntryExpandsAndIndexIsServed) {
  const EmbeddedAssetTable& table = embeddedAssets();
  ASSERT_TRUE(table.containsKey("/index.html"));
  std::size_t scripts = 0;
  for (const std::string& key : table.keys()) {
    EXPECT_EQ(key.front(), '/') << key;
    EXPECT_TRUE(table.get(key)) << key << " does not decompress";
    if (key.size() > 3 && key.ends_with(".js")) ++scripts;
  }
  const auto& hashes = embeddedScriptHashes();
  EXPECT_EQ(hashes.size(), scripts);
  EXPECT_TRUE(std::is_sorted(hashes.begin(), hashes.end()));
  for (const std::string& h : hashes) {
    EXPECT_EQ(h.rfind("'sha256-", 0), 0u) << h;
    EXPECT_EQ(h.size(), 8u + 44u + 1u) << h;
  }

  AssetResponse page = resolveAsset(std::string(kPageOrigin) + "/", table, kPageOrigin);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType, "text/html");
}

TEST(EmbeddedAssets, FaviconAndLogoAreTheSameBytes) {
  const EmbeddedAssetTable& table = embeddedAssets();
  const auto keys = table.keys();
  auto logo = std::find_if(keys.begin(), keys.end(), [](const std::string& k) {
    return k.starts_with("/assets/logo-") && k.ends_with(".png");
  });
  if (!table.containsKey("/favicon.png") || logo == keys.end()) {
    GTEST_SKIP() << "this front-end build has no logo yet";
  }
  EXPECT_EQ(table.get("/favicon.png"), table.get(*logo));
}

}  // namespace
}  // namespace kestavo::config
