/*
 * Checks how cookies are kept in a file between runs, using real files in temporary folders. The
 * tests open a jar on a path, reach the libsoup jar inside it through jar(), and compare what
 * save() leaves on disk or what a second jar reads back. Cookies read for checking are copies that
 * the test owns, so cookiesOf() must be paired with freeCookies().
 */
#include "core/cookie_jar.h"

#include <gtest/gtest.h>
#include <libsoup/soup.h>

#include <filesystem>

#include "config/shell_configuration.h"
#include "core/services.h"
#include "test_support.h"

namespace kestavo {
namespace {

namespace fs = std::filesystem;
using test::readFile;
using test::TempDir;
using test::writeFile;

// libsoup returns a new list holding copies of the cookies. Only the list nodes are freed here;
// the cookies pass to the caller.
std::vector<SoupCookie*> cookiesOf(const CookieJar& jar) {
  std::vector<SoupCookie*> out;
  GSList* all = soup_cookie_jar_all_cookies(jar.jar());
  for (GSList* l = all; l; l = l->next) out.push_back(static_cast<SoupCookie*>(l->data));
  g_slist_free(all);
  return out;
}

void freeCookies(std::vector<SoupCookie*>& cookies) {
  for (SoupCookie* c : cookies) soup_cookie_free(c);
  cookies.clear();
}

TEST(CookieJar, HttpSetUpCreatesTheFolderAndAnEmptyJar) {
  TempDir tmp;
  // Neither "not" nor "yet" exists, so setUp() has to create several levels of folders.
  const fs::path dataHome = tmp.path() / "not" / "yet";
  test::ScopedEnv xdg("XDG_DATA_HOME", dataHome.string());
  config::ShellConfiguration configuration = config::buildShellConfiguration();
  HttpService http;
  ASSERT_TRUE(http.setUp(ServiceContext{&configuration}));
  const fs::path jar = dataHome / "pl.kestavo.app" / ".cookies";
  ASSERT_TRUE(fs::is_regular_file(jar));
  EXPECT_EQ(fs::file_size(jar), 0u);
}

TEST(CookieJar, GarbageGivesAnEmptyJarAndIsReplacedOnSave) {
  TempDir tmp;
  const fs::path path = tmp.path() / ".cookies";
  const char garbage[] = "not a cookie jar\n\x00\xFF\xFE\tTRUE\t\nexample.com\tWHAT\t/\n";
  // The explicit length keeps the zero byte in the middle, where a plain C string would end, and
  // the -1 drops the literal's own terminator.
  writeFile(path, std::string(garbage, sizeof garbage - 1));
  CookieJar jar;
  ASSERT_TRUE(jar.open(path.string()));
  auto cookies = cookiesOf(jar);
  EXPECT_TRUE(cookies.empty());
  freeCookies(cookies);
  ASSERT_TRUE(jar.save());
  EXPECT_EQ(readFile(path), "");
  EXPECT_FALSE(fs::exists(path.string() + ".tmp"));
}

TEST(CookieJar, PersistentCookieSurvivesSaveAndOpen) {
  TempDir tmp;
  const fs::path path = tmp.path() / ".cookies";
  {
    // This jar is gone before the next one opens, so the checks below rest on the file alone.
    CookieJar jar;
    ASSERT_TRUE(jar.open(path.string()));
    // The lifetime of one year, 31,536,000 seconds, gives the cookie an expiry date, which makes
    // it persistent.
    SoupCookie* persistent =
        soup_cookie_new("session", "abc123", "kestavo.pl", "/api", 365 * 24 * 3600);
    soup_cookie_set_secure(persistent, TRUE);
    soup_cookie_set_http_only(persistent, TRUE);
    // The jar takes ownership of the cookie, so it must not be freed here.
    soup_cookie_jar_add_cookie(jar.jar(), persistent);
    // Session cookies end with the run.
    soup_cookie_jar_add_cookie(jar.jar(), soup_cookie_new("temp", "1", "kestavo.pl", "/", -1));
    ASSERT_TRUE(jar.save());
  }
  CookieJar reopened;
  ASSERT_TRUE(reopened.open(path.string()));
  auto cookies = cookiesOf(reopened);
  ASSERT_EQ(cookies.size(), 1u);
  SoupCookie* c = cookies[0];
  EXPECT_STREQ(soup_cookie_get_name(c), "session");
  EXPECT_STREQ(soup_cookie_get_value(c), "abc123");
  EXPECT_STREQ(soup_cookie_get_domain(c), "kestavo.pl");
  EXPECT_STREQ(soup_cookie_get_path(c), "/api");
  EXPECT_TRUE(soup_cookie_get_secure(c));
  EXPECT_TRUE(soup_cookie_get_http_only(c));
  freeCookies(cookies);
}

TEST(CookieJar, FolderThatCannotHoldTheFileFails) {
  TempDir tmp;
  CookieJar jar;
  // Unlike HttpService::setUp(), open() does not create a missing parent folder.
  Status s = jar.open((tmp.path() / "missing-folder" / ".cookies").string());
  EXPECT_FALSE(s);
  EXPECT_NE(s.error.find(".cookies"), std::string::npos);
}

}  // namespace
}  // namespace kestavo
