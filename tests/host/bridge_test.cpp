/*
 * Sends requests to a Bridge that has a fake launcher behind it, so a refusal can be judged both
 * by its error text and by the absence of a launched address. The fixture is built anew for each
 * test, so recorded launches do not carry over. send() packs one request, passes it to the bridge
 * and returns its reply, which the tests compare with what the launcher recorded. The last test
 * needs no bridge and looks only at the text of the page script.
 */
#include <gtest/gtest.h>

#include <optional>

#include "config/shell_configuration.h"
#include "core/bridge_dispatcher.h"
#include "fake_launcher.h"

namespace kestavo {
namespace {

constexpr const char* kKey = "0123456789abcdefghij";

class BridgeFixture : public ::testing::Test {
 protected:
  BridgeFixture()
      : launcher_(std::make_shared<test::FakeLauncher>()),
        bridge_(kKey, config::kPageOrigin, config::CommandAllowList::standard(),
                config::UrlOpenScope::standard(), launcher_) {}

  // The default key and origin are the ones the bridge was built with, so a test overrides only
  // the part it wants refused.
  BridgeResult send(const std::string& command, const std::string& args,
                    const std::string& key = kKey,
                    const std::string& origin = config::kPageOrigin) {
    // Stays empty until the callback runs. Nothing here waits or serves a main loop, so the reply
    // has to come before handle() returns. Without one, the count check fails and the caller gets
    // a default BridgeResult.
    std::optional<BridgeResult> result;
    int calls = 0;
    bridge_.handle(BridgeRequest{key, command, args, "main", origin}, [&](BridgeResult r) {
      ++calls;
      result = std::move(r);
    });
    EXPECT_EQ(calls, 1) << "the reply must come exactly once";
    return result.value_or(BridgeResult{});
  }

  // Must stay declared above bridge_: members are initialised in declaration order, and the bridge
  // is constructed from this pointer.
  std::shared_ptr<test::FakeLauncher> launcher_;
  Bridge bridge_;
};

TEST_F(BridgeFixture, OpensAllowedAddressesWithTheSystemHandler) {
  BridgeResult r = send(kOpenUrlCommand, R"({"url":"https://kestavo.pl/pobierz"})");
  EXPECT_TRUE(r.ok) << r.error;
  EXPECT_EQ(r.valueJson, "null");
  EXPECT_EQ(launcher_->launched, std::vector<std::string>{"https://kestavo.pl/pobierz"});
}

TEST_F(BridgeFixture, RefusesBeforeAnythingIsOpened) {
  struct Case {
    const char* name;
    std::string command, args, key, origin, error;
  };
  const std::string origin = config::kPageOrigin;
  // The expected texts tell the checks apart. The remote page has the right key and a command that
  // works elsewhere, so its origin alone causes the ACL error. The window title command passes the
  // ACL and fails only for want of a handler, hence "not found".
  const std::vector<Case> cases = {
      {"wrong key", kOpenUrlCommand, R"({"url":"https://a.pl"})", "00000000000000000000", origin,
       "Invalid bridge key"},
      {"empty key", kOpenUrlCommand, R"({"url":"https://a.pl"})", "", origin, "Invalid bridge key"},
      {"remote page", kOpenUrlCommand, R"({"url":"https://a.pl"})", kKey, "https://evil.example",
       "Command plugin:opener|open_url not allowed by ACL"},
      {"open_path", "plugin:opener|open_path", R"({"path":"/etc"})", kKey, origin,
       "Command plugin:opener|open_path not allowed by ACL"},
      {"fs", "plugin:fs|read_text_file", R"({"path":"/etc/passwd"})", kKey, origin,
       "Command plugin:fs|read_text_file not allowed by ACL"},
      {"http", "plugin:http|fetch", "{}", kKey, origin,
       "Command plugin:http|fetch not allowed by ACL"},
      {"file address", kOpenUrlCommand, R"({"url":"file:///etc/passwd"})", kKey, origin,
       "Not allowed to open url file:///etc/passwd"},
      {"script address", kOpenUrlCommand, R"J({"url":"javascript:alert(1)"})J", kKey, origin,
       "Not allowed to open url javascript:alert(1)"},
      {"upper-case scheme", kOpenUrlCommand, R"({"url":"HTTPS://A.PL"})", kKey, origin,
       "Not allowed to open url HTTPS://A.PL"},
      {"with a program", kOpenUrlCommand, R"({"url":"https://a.pl","with":"firefox"})", kKey,
       origin, "Not allowed to open url https://a.pl with firefox"},
      {"no url", kOpenUrlCommand, "{}", kKey, origin,
       "invalid args for command open_url: `url` must be a text"},
      {"not json", kOpenUrlCommand, "{url:", kKey, origin,
       "invalid args for command open_url: expected an object"},
      {"granted, no handler", "plugin:window|title", "{}", kKey, origin,
       "Command plugin:window|title not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BridgeResult r = send(c.command, c.args, c.key, c.origin);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.error, c.error);
  }
  // The launcher is shared by all rows, so one look after the loop catches a launch made by any of
  // them.
  EXPECT_TRUE(launcher_->launched.empty());
}

TEST_F(BridgeFixture, LauncherFailureIsTheAnswer) {
  // The tel: address gets past the bridge's own checks, so the error can only be the launcher's,
  // and its text must arrive unchanged.
  launcher_->result = Status::failure("Operation not supported");
  BridgeResult r = send(kOpenUrlCommand, R"({"url":"tel:+48600100200"})");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.error, "Operation not supported");
}

TEST(PageScripts, BridgeScriptCarriesTheKeyAndTheEntry) {
  // The quote inside the key would end the script's string literal early unless it is escaped.
  const std::string script = bridgePageScript("ab\"cd");
  EXPECT_NE(script.find(R"(var key = "ab\"cd";)"), std::string::npos);  // quoted safely
  EXPECT_NE(script.find("__KESTAVO_IPC__"), std::string::npos);
  EXPECT_NE(script.find("handlers.kestavo;"), std::string::npos);
  EXPECT_NE(script.find("enumerable: false"), std::string::npos);
  EXPECT_NE(script.find("'linux'"), std::string::npos);
}

}  // namespace
}  // namespace kestavo
