/*
 * Runs resolveAsset against small tables of Brotli-compressed values and compares status, body,
 * content type and headers. The fixture fills one table that a list of request URLs is then played
 * through, covering key forming, fallbacks and type detection. Separate tests build their own
 * tables for a missing index page and for the optional policy header. The last two tests call
 * assetKey and the table's get directly, so a failure there helps to tell a key or decompression
 * problem from a resolver one.
 */
#include "config/asset_resolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>

#include "config/asset_table.h"
#include "config/shell_configuration.h"
#include "test_support.h"

namespace kestavo::config {
namespace {

using test::brotli;

const std::string kOrigin = kPageOrigin;
const std::string kIndex = "<!doctype html><title>Kestavo</title>";
const std::string kScript = "console.log('app');";
const std::string kPng = std::string("\x89PNG\r\n\x1A\n", 8) + "logo-pixels";
// The explicit length matters: built from the literal alone, the string would end at its first NUL
// and be empty.
const std::string kFont = std::string("\x00\x01\x00\x00\x00\x10", 6) + "glyphs";
// PNG bytes stored under an .svg key: the expected image/svg+xml shows that the extension decides
// there, not the content.
const std::string kSvgLikePng = std::string("\x89PNG\r\n\x1A\n", 8) + "<svg/>";
const std::string kAbout = "<p>about</p>";
const std::string kDocs = "<p>docs</p>";
const std::string kDotDot = "kept as written";
const std::string kReplacementName = "named with U+FFFD";
const std::string kJson = "{\"a\":1}";
// These four letters are also the tag that opens some TrueType fonts, so sniffing reports a font
// although the key ends in .json.
const std::string kTrue = "true";

// A small table shaped like the real one: shared values, nested keys, binaries.
class ResolverFixture : public ::testing::Test {
 protected:
  // Runs before each fixture test, so every one starts with a freshly filled table.
  void SetUp() override {
    add("/index.html", kIndex);
    add("/assets/app.js", kScript);
    add("/about.html", kAbout);
    add("/docs/index.html", kDocs);
    add("/font.ttf", kFont);
    add("/icon.svg", kSvgLikePng);
    add("/a/../b.txt", kDotDot);
    // The key is U+FFFD in UTF-8. A request for "/%FF.txt" reaches it because the invalid byte is
    // replaced before the lookup.
    add("/\xEF\xBF\xBD.txt", kReplacementName);
    add("/data.json", kJson);
    add("/flag.json", kTrue);
    // 0xC3 opens a two-byte sequence but "(" cannot continue it, so only the 0xC3 is replaced and
    // the bracket stays. The lone 0xFF is replaced as well.
    add("/broken.html", "ok \xC3(\xFF end");
    logo_ = brotli(kPng);
    table_.add("/assets/logo.png", logo_);
    table_.add("/favicon.png", logo_);  // one value, two keys
    corrupt_ = {0x1B, 0xFF, 0x00, 0x42, 0x13};
    table_.add("/corrupt.js", corrupt_);
  }

  // The compressed bytes go into the map first and the table is given that stored vector, not a
  // temporary.
  void add(const std::string& key, const std::string& content) {
    store_[key] = brotli(content);
    table_.add(key, store_[key]);
  }

  // Declared before the table, so these bytes are destroyed after it.
  std::map<std::string, std::vector<std::uint8_t>> store_;
  std::vector<std::uint8_t> logo_, corrupt_;
  EmbeddedAssetTable table_;
};

// One request with the expected decompressed body and content type; the name only labels failures.
struct Case {
  const char* name;
  std::string url;
  std::string body;
  std::string type;
};

TEST_F(ResolverFixture, ResolvesEveryEdgeCase) {
  const std::vector<Case> cases = {
      {"root slash", kOrigin + "/", kIndex, "text/html"},
      {"bare origin", kOrigin, kIndex, "text/html"},
      {"query and fragment ignored", kOrigin + "/assets/app.js?v=3#top", kScript,
       "text/javascript"},
      {"fragment before query", kOrigin + "/assets/app.js#a?b", kScript, "text/javascript"},
      {"unknown folder with slash", kOrigin + "/budgets/", kIndex, "text/html"},
      {"missing script typed by request", kOrigin + "/missing.js", kIndex, "text/javascript"},
      {"encoded slash", kOrigin + "/assets%2Flogo.png", kPng, "image/png"},
      {"encoded backslash", kOrigin + "/assets%5Clogo.png", kPng, "image/png"},
      {"raw backslash", kOrigin + "/assets\\logo.png", kPng, "image/png"},
      {"favicon shares the logo", kOrigin + "/favicon.png", kPng, "image/png"},
      {"font sniffed", kOrigin + "/font.ttf", kFont, "application/font-sfnt"},
      {"double slash", kOrigin + "/assets//app.js", kScript, "text/javascript"},
      {"dot segment", kOrigin + "/assets/./app.js", kScript, "text/javascript"},
      {"dot-dot kept in key", kOrigin + "/a/../b.txt", kDotDot, "text/plain"},
      {"dot-dot not normalised", kOrigin + "/x/../assets/app.js", kIndex, "text/javascript"},
      {"invalid UTF-8 becomes U+FFFD", kOrigin + "/%FF.txt", kReplacementName, "text/plain"},
      {"html fallback", kOrigin + "/about", kAbout, "text/html"},
      {"folder index fallback", kOrigin + "/docs", kDocs, "text/html"},
      {"folder index with slash", kOrigin + "/docs/", kDocs, "text/html"},
      {"other origin gives index", "https://example.com/assets/app.js", kIndex, "text/html"},
      {"svg skips sniffing", kOrigin + "/icon.svg", kSvgLikePng, "image/svg+xml"},
      {"undecodable value counts as absent", kOrigin + "/corrupt.js", kIndex, "text/javascript"},
      {"extension table", kOrigin + "/data.json", kJson, "application/json"},
      {"sniffing wins over the extension", kOrigin + "/flag.json", kTrue, "application/font-sfnt"},
      {"invalid html bytes replaced", kOrigin + "/broken.html", "ok \xEF\xBF\xBD(\xEF\xBF\xBD end",
       "text/html"},
      {"stray percent kept", kOrigin + "/100%zz", kIndex, "text/html"},
  };
  for (const Case& c : cases) {
    // Adds the row's name to each failure message, since all rows share the same expectations.
    SCOPED_TRACE(c.name);
    AssetResponse r = resolveAsset(c.url, table_, kOrigin);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(test::text(r.body), c.body);
    EXPECT_EQ(r.contentType, c.type);
    using Headers = std::vector<std::pair<std::string, std::string>>;
    // Compares the whole list, so an extra header or a different order fails too.
    EXPECT_EQ(r.headers,
              (Headers{{"Access-Control-Allow-Origin", kOrigin}, {"Content-Type", c.type}}));
  }
}

// The index is the last fallback; without it a miss has nothing to serve and becomes an error with
// a non-empty message.
TEST(Resolver, TableWithoutIndexAnswers500AsPlainText) {
  auto script = brotli("x");
  EmbeddedAssetTable table{{"/app.js", script}};
  AssetResponse r = resolveAsset(kOrigin + "/missing", table, kOrigin);
  EXPECT_EQ(r.status, 500);
  EXPECT_EQ(r.contentType, "text/plain");
  EXPECT_FALSE(r.body.empty());
  // A present file is still served.
  EXPECT_EQ(resolveAsset(kOrigin + "/app.js", table, kOrigin).status, 200);
}

// Covers three kinds of answer: the index page, a script, and the 500 from a table without an
// index.
TEST(Resolver, EveryAnswerCarriesThePolicyWhenOneIsGiven) {
  auto index = brotli("<p>index</p>");
  auto script = brotli("x");
  EmbeddedAssetTable table{{"/index.html", index}, {"/app.js", script}};
  EmbeddedAssetTable noIndex{{"/app.js", script}};
  const std::string policy = "default-src 'self'";
  using Header = std::pair<std::string, std::string>;
  const Header expected{"Content-Security-Policy", policy};
  for (const AssetResponse& r : {resolveAsset(kOrigin + "/", table, kOrigin, policy),
                                 resolveAsset(kOrigin + "/app.js", table, kOrigin, policy),
                                 resolveAsset(kOrigin + "/missing", noIndex, kOrigin, policy)}) {
    // Exactly one match on name and value together, so both a missing and a repeated header fail.
    EXPECT_EQ(std::count(r.headers.begin(), r.headers.end(), expected), 1) << r.status;
  }
}

// Backslashes count as slashes, and empty and "." segments are dropped, while ".." stays as an
// ordinary name. So "a\b//c/./d" becomes "/a/b/c/d", and two backslashes leave no segment at all,
// giving "/".
TEST(AssetKey, FormsKeysFromSegments) {
  EXPECT_EQ(assetKey("index.html"), "/index.html");
  EXPECT_EQ(assetKey("a\\b//c/./d"), "/a/b/c/d");
  EXPECT_EQ(assetKey("./../a/.."), "/../a/..");
  EXPECT_EQ(assetKey("\\\\"), "/");
}

// A value counts only if it is exactly one complete Brotli stream: losing its last two bytes or
// gaining one byte after the end both make get return nothing.
TEST(AssetTable, DecompressesAndRejectsBrokenValues) {
  auto good = brotli(std::string(10000, 'k'));
  auto truncated = std::vector<std::uint8_t>(good.begin(), good.end() - 2);
  auto trailing = good;
  trailing.push_back(0);
  EmbeddedAssetTable table{{"/good", good}, {"/truncated", truncated}, {"/trailing", trailing}};
  // Has to stop the test on failure, because the next line dereferences the result.
  ASSERT_TRUE(table.get("/good"));
  EXPECT_EQ(table.get("/good")->size(), 10000u);
  EXPECT_FALSE(table.get("/truncated"));
  EXPECT_FALSE(table.get("/trailing"));
  EXPECT_FALSE(table.get("/absent"));
  EXPECT_FALSE(table.get("good"));  // exact keys only
}

}  // namespace
}  // namespace kestavo::config
