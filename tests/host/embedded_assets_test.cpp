/*
 * Checks the assets built into the program: that they expand, that the index page is served, and
 * that the script and style hashes fit the content security policy. The style hash is computed
 * here independently with GLib and compared with the table's, then looked for in the finished
 * policy. The tests read the real front-end build, so their results depend on what it contained.
 */
#include "config/embedded_assets.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "config/asset_resolver.h"
#include "config/content_security_policy.h"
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
    // One hash is expected for each .js file, so this count is compared with the hash list below.
    if (key.size() > 3 && key.ends_with(".js")) ++scripts;
  }
  const auto& hashes = embeddedScriptHashes();
  EXPECT_EQ(hashes.size(), scripts);
  EXPECT_TRUE(std::is_sorted(hashes.begin(), hashes.end()));
  for (const std::string& h : hashes) {
    EXPECT_EQ(h.rfind("'sha256-", 0), 0u) << h;
    // The opening 'sha256- with its quote is 8 characters, 32 bytes in base64 take 44, and the
    // closing quote adds 1: 53 in all.
    EXPECT_EQ(h.size(), 8u + 44u + 1u) << h;
  }

  AssetResponse page = resolveAsset(std::string(kPageOrigin) + "/", table, kPageOrigin);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType, "text/html");
}

// The pre-loader's inline style is allowed by its hash, computed from the page
// as it was built.
TEST(EmbeddedAssets, ThePolicyAllowsThePreloaderStyleByItsHash) {
  const EmbeddedAssetTable& table = embeddedAssets();
  const auto index = table.get("/index.html");
  ASSERT_TRUE(index);
  const std::string html(index->begin(), index->end());
  const auto open = html.find("<style>");
  const auto close = html.find("</style>");
  ASSERT_NE(open, std::string::npos);
  ASSERT_NE(close, std::string::npos);
  // The tag <style> is 7 characters long. The hash covers exactly the text between the tags, so
  // one space more or less would give another value.
  const std::string style = html.substr(open + 7, close - open - 7);
  EXPECT_NE(style.find("#preloader"), std::string::npos);

  GChecksum* sum = g_checksum_new(G_CHECKSUM_SHA256);
  g_checksum_update(sum, reinterpret_cast<const guchar*>(style.data()),
                    static_cast<gssize>(style.size()));
  guint8 digest[32];
  // Goes in as the size of the buffer and comes back as the number of bytes written, 32 for
  // SHA-256.
  gsize length = sizeof digest;
  g_checksum_get_digest(sum, digest, &length);
  g_checksum_free(sum);
  gchar* base64 = g_base64_encode(digest, length);
  const std::string hash = std::string("'sha256-") + base64 + "'";
  g_free(base64);

  // The whole list is compared, so a second inline style in the page would fail here.
  EXPECT_EQ(table.inlineStyleHashes(), std::vector<std::string>{hash});
  const std::string policy = contentSecurityPolicy(table.inlineStyleHashes(), {});
  EXPECT_NE(policy.find("style-src 'self' " + hash + ";"), std::string::npos) << policy;
}

TEST(EmbeddedAssets, FaviconAndLogoAreTheSameBytes) {
  const EmbeddedAssetTable& table = embeddedAssets();
  const auto keys = table.keys();
  // The middle of the logo's file name is left open, so the file is found by its two ends.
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
