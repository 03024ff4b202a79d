/*
 * Pins down the standard command allow list and the standard URL scope, both of which answer with
 * a Status that is false on refusal and carries an error text. The command tests count the list
 * per service, then ask it about single commands from local and remote pages. The scope tests pass
 * a URL with an optional program name and cover the schemes, the program rule and deny entries.
 * Refusal texts are mostly compared in full, so rewording one breaks these tests.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "config/command_allow_list.h"
#include "config/url_open_scope.h"

namespace kestavo::config {
namespace {

// The per-service numbers below add up to 95, so a change to the list has to update both the total
// and the service concerned.
TEST(CommandAllowList, HoldsNinetyFiveCommandsPerService) {
  const CommandAllowList list = CommandAllowList::standard();
  ASSERT_EQ(list.size(), 95u);
  std::map<std::string, int> perService;
  for (const std::string& command : list.commands()) {
    // An assertion, not an expectation, because the next line skips seven characters on the
    // strength of this prefix.
    ASSERT_EQ(command.rfind("plugin:", 0), 0u) << command;
    // For "plugin:window|title" the bar is at index 13, so 13 - 7 = 6 characters are taken:
    // "window".
    perService[command.substr(7, command.find('|') - 7)]++;
  }
  const std::map<std::string, int> expected{
      {"app", 8},  {"deep-link", 1}, {"event", 4}, {"image", 5},   {"menu", 22},  {"opener", 2},
      {"path", 8}, {"resources", 1}, {"tray", 12}, {"webview", 4}, {"window", 28}};
  EXPECT_EQ(perService, expected);
}

// The granted commands are tried under two window labels to show that the label does not affect
// them.
TEST(CommandAllowList, GrantsOnlyLocalPagesAndListedCommands) {
  const CommandAllowList list = CommandAllowList::standard();
  for (const char* granted : {"plugin:opener|open_url", "plugin:opener|reveal_item_in_dir",
                              "plugin:window|title", "plugin:window|internal_toggle_maximize",
                              "plugin:app|shell_version", "plugin:event|listen"}) {
    EXPECT_TRUE(list.check(granted, "main", true)) << granted;
    EXPECT_TRUE(list.check(granted, "any-label", true)) << granted;
  }

  struct Refusal {
    const char* command;
    const char* window;
    bool local;
  };
  // The last row repeats a command granted above and changes only the local flag, so the refusal
  // there comes from the page being remote.
  for (const Refusal& r : std::initializer_list<Refusal>{
           {"plugin:opener|open_path", "main", true},
           {"plugin:window|set_size", "main", true},
           {"plugin:window|close", "main", true},
           {"plugin:app|exit", "main", true},
           {"plugin:fs|read_file", "main", true},
           {"plugin:fs|write_text_file", "main", true},
           {"plugin:fs|remove", "main", true},
           {"plugin:fs|exists", "main", true},
           {"plugin:http|fetch", "main", true},
           {"plugin:http|fetch_send", "main", true},
           {"plugin:http|fetch_read_body", "main", true},
           {"my_own_command", "main", true},
           {"plugin:opener|open_url", "main", false},  // a remote page
       }) {
    Status s = list.check(r.command, r.window, r.local);
    EXPECT_FALSE(s) << r.command;
    EXPECT_EQ(s.error, std::string("Command ") + r.command + " not allowed by ACL");
  }
}

TEST(UrlOpenScope, AllowsTheFourSchemesExactly) {
  const UrlOpenScope scope = UrlOpenScope::standard();
  for (const char* ok :
       {"https://kestavo.pl/pobierz", "http://example.com", "https://", "mailto:ktos@example.com",
        "tel:+48123456789", "https://example.com/a/b?c=d#e"}) {
    EXPECT_TRUE(scope.check(ok, std::nullopt)) << ok;
  }
  for (const char* refused :
       {"file:///etc/passwd", "javascript:alert(1)", "HTTPS://EXAMPLE.COM", "Mailto:x@y",
        "ftp://example.com", "https:example.com", " https://example.com", ""}) {
    Status s = scope.check(refused, std::nullopt);
    EXPECT_FALSE(s) << refused;
    EXPECT_EQ(s.error, std::string("Not allowed to open url ") + refused);
  }
  // An embedded NUL would hide the rest of the address from the pattern.
  EXPECT_FALSE(scope.check(std::string("https://a\0file:x", 16), std::nullopt));
}

// The same URL passes without a program; naming one refuses it and adds " with firefox" to the
// error.
TEST(UrlOpenScope, EntriesWithoutProgramRefuseRequestsWithOne) {
  Status s = UrlOpenScope::standard().check("https://example.com", std::string("firefox"));
  EXPECT_FALSE(s);
  EXPECT_EQ(s.error, "Not allowed to open url https://example.com with firefox");
}

// Both entries are added to a copy of the standard scope, whose own https rule already allows
// requests without a program. The blocked address therefore matches an allow rule too, and is
// refused only because of the deny entry.
TEST(UrlOpenScope, DenyWinsOverAllow) {
  UrlOpenScope scope = UrlOpenScope::standard();
  scope.deny.push_back({"https://blocked.example/*", std::nullopt});
  // Needed for the requests that name "browser", since the standard entries do not cover a request
  // with a program.
  scope.allow.push_back({"https://*", std::string("browser")});
  EXPECT_TRUE(scope.check("https://fine.example/x", std::nullopt));
  EXPECT_FALSE(scope.check("https://blocked.example/x", std::nullopt));
  EXPECT_TRUE(scope.check("https://fine.example/x", std::string("browser")));
  // The deny entry names no program, so it does not hold for a request with one.
  EXPECT_TRUE(scope.check("https://blocked.example/x", std::string("browser")));
}

}  // namespace
}  // namespace kestavo::config
