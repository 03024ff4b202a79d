// The stop signals and what launched programs get. Its own executable: like the program, it
// blocks the stop signals in main, before any thread starts.
#include <glib.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "core/launch_environment.h"
#include "core/stop_signals.h"
#include "core/url_launcher.h"
#include "main_loop.h"
#include "test_support.h"

namespace kestavo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Serves the default main context until `done` or `limit`.
template <typename Done>
void serveUntil(Done done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  // The context is polled without blocking, so done() can also watch for things that wake no event
  // source, such as a file appearing. Reaching the limit is not reported; callers have to check
  // the outcome themselves.
  const auto end = Clock::now() + limit;
  while (!done() && Clock::now() < end) {
    g_main_context_iteration(nullptr, FALSE);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// Takes a stop signal left pending, so that no later test sees it.
void drainPending() {
  sigset_t stop;
  sigemptyset(&stop);
  for (int s : {SIGTERM, SIGHUP, SIGINT}) sigaddset(&stop, s);
  const timespec now{0, 0};
  // With a zero timeout this returns a pending signal's number at once, or -1 when none is left.
  // It relies on the signals being blocked, since an unblocked one would be delivered instead of
  // waiting.
  while (sigtimedwait(&stop, nullptr, &now) > 0) {
  }
}

// The stop signals among a SigBlk mask of /proc/<pid>/status.
std::string blockedStops(unsigned long long mask) {
  std::string names;
  for (auto [signal, name] : {std::pair{SIGHUP, "HUP"}, {SIGINT, "INT"}, {SIGTERM, "TERM"}}) {
    // Signal n is bit n-1. SIGHUP (1), SIGINT (2) and SIGTERM (15) are bits 0, 1 and 14, so the
    // mask 4003 in hexadecimal gives "HUP INT TERM".
    if (mask & (1ull << (signal - 1))) names += names.empty() ? name : std::string(" ") + name;
  }
  return names;
}

// The number after the 7 characters of "SigBlk:" is hexadecimal. A missing line gives all ones, so
// it cannot pass for an empty mask.
unsigned long long maskOf(const std::string& status) {
  const std::size_t at = status.find("SigBlk:");
  if (at == std::string::npos) return ~0ull;
  return std::stoull(status.substr(at + 7), nullptr, 16);
}

// The value of a "Name:" line of /proc/<pid>/status.
std::string statusField(const std::string& status, const std::string& name) {
  std::istringstream lines(status);
  for (std::string line; std::getline(lines, line);) {
    // Matches only at the start of a line, so "Pid:" does not pick up "PPid:" or "TracerPid:".
    if (line.rfind(name, 0) != 0) continue;
    std::istringstream value(line.substr(name.size()));
    std::string first;
    // Only the first number counts: the NS fields list one for each nested PID namespace.
    value >> first;
    return first;
  }
  // The text contains the name, so two different missing fields do not compare as equal.
  return "(no " + name + ")";
}

TEST(StopSignals, EachReachesTheWatchAndNoneEndsTheProgram) {
  int stops = 0;
  {
    const StopSignalWatch watch([&stops] { ++stops; });
    ASSERT_TRUE(watch.watching());
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
      // Each signal is waited for before the next is sent, so a missed or doubled callback is
      // pinned to the signal that caused it.
      const int before = stops;
      ASSERT_EQ(kill(getpid(), signal), 0);
      serveUntil([&] { return stops > before; });
      EXPECT_EQ(stops, before + 1) << strsignal(signal);
    }
  }
  // Closing: the watch is gone, and a repeat (here two of each, 10 ms apart) changes nothing.
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    ASSERT_EQ(kill(getpid(), signal), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(kill(getpid(), signal), 0);
  }
  // The condition is never true, so the loop runs the full 300 ms and gives a leftover event
  // source time to fire.
  serveUntil([] { return false; }, std::chrono::milliseconds(300));
  EXPECT_EQ(stops, 3);
  drainPending();
}

TEST(StopSignals, APendingStopReachesAWatchMadeLater) {
  // Sent before any watch exists. Blocked since main, the signal stays pending instead of ending
  // the process.
  ASSERT_EQ(kill(getpid(), SIGTERM), 0);
  int stops = 0;
  const StopSignalWatch watch([&stops] { ++stops; });
  serveUntil([&] { return stops > 0; });
  EXPECT_EQ(stops, 1);
}

TEST(StopSignals, HelpersInheritTheBlockALaunchedProgramGetsItsMaskBack) {
  // /proc/self is the process that reads it, so the output describes the cat child and not this
  // test.
  gchar* argv[] = {const_cast<gchar*>("/bin/cat"), const_cast<gchar*>("/proc/self/status"),
                   nullptr};
  gchar* helper = nullptr;
  // No setup function is given, so the child keeps the signal mask it inherits through fork and
  // exec.
  ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, &helper,
                           nullptr, nullptr, nullptr));
  EXPECT_EQ(blockedStops(maskOf(helper)), "HUP INT TERM");
  gchar* launched = nullptr;
  // The setup function runs in the child between fork and exec, so it changes the mask of cat and
  // not of this process.
  ASSERT_TRUE(g_spawn_sync(nullptr, argv, nullptr, G_SPAWN_DEFAULT, &restoreLaunchSignalMask,
                           nullptr, &launched, nullptr, nullptr, nullptr));
  EXPECT_EQ(blockedStops(maskOf(launched)), "");
  g_free(helper);
  g_free(launched);
}

// A fake default browser for https under temporary user folders (set in main, before GIO
// reads them): it writes its environment and its /proc status into `seen`.
struct FakeBrowser {
  fs::path seen;
};

// Points to a local of main that is set before the tests start and outlives them.
FakeBrowser* fakeBrowser = nullptr;

std::map<std::string, std::string> environmentIn(const std::string& text) {
  std::map<std::string, std::string> variables;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // Splits at the first equals sign, so A=b=c gives A the value b=c. Lines without one, such as
    // the rest of a multi-line value, are skipped.
    const std::size_t eq = line.find('=');
    if (eq != std::string::npos) variables[line.substr(0, eq)] = line.substr(eq + 1);
  }
  return variables;
}

Status launchNow(const std::string& url) {
  bool done = false;
  // Stays in place if the callback does not come in time, which lets a test tell a timeout from an
  // error the system reported.
  Status result = Status::failure("not finished");
  makeSystemUrlLauncher()->launch(url, [&](Status status) {
    result = status;
    done = true;
  });
  serveUntil([&] { return done; });
  return result;
}

TEST(Launch, TheBrowserGetsTheUsersEnvironmentWithoutTheProgramsOwnAndItsMaskBack) {
  ASSERT_NE(fakeBrowser, nullptr);
  // One variable is already set by the user and two are unset. The default must leave the first at
  // "gles" and set the others, and the browser must then see the first without the other two.
  test::ScopedEnv user("KESTAVO_TEST_USER_CHOICE", "gles");
  test::ScopedEnv ownOne("KESTAVO_TEST_OWN_ONE", std::nullopt);
  test::ScopedEnv ownTwo("KESTAVO_TEST_OWN_TWO", std::nullopt);
  setOwnEnvironmentDefault("KESTAVO_TEST_USER_CHOICE", "disable");
  setOwnEnvironmentDefault("KESTAVO_TEST_OWN_ONE", "1");
  setOwnEnvironmentDefault("KESTAVO_TEST_OWN_TWO", "1");
  // The program and its web engine keep them.
  EXPECT_STREQ(g_getenv("KESTAVO_TEST_USER_CHOICE"), "gles");
  EXPECT_STREQ(g_getenv("KESTAVO_TEST_OWN_ONE"), "1");
  EXPECT_STREQ(g_getenv("KESTAVO_TEST_OWN_TWO"), "1");

  const Status launched = launchNow("https://example.test/pobierz");
  ASSERT_TRUE(launched) << launched.error;
  const fs::path environment = fakeBrowser->seen / "environment";
  const fs::path status = fakeBrowser->seen / "status";
  // A finished launch does not mean that the script has run. It creates "done" last, so the other
  // two files are complete once that exists.
  serveUntil([&] { return fs::exists(fakeBrowser->seen / "done"); });
  ASSERT_TRUE(fs::exists(fakeBrowser->seen / "done"));
  const auto variables = environmentIn(test::readFile(environment));
  EXPECT_EQ(variables.count("KESTAVO_TEST_OWN_ONE"), 0u);
  EXPECT_EQ(variables.count("KESTAVO_TEST_OWN_TWO"), 0u);
  ASSERT_EQ(variables.count("KESTAVO_TEST_USER_CHOICE"), 1u);
  EXPECT_EQ(variables.at("KESTAVO_TEST_USER_CHOICE"), "gles");
  // The address reaches the script as its first argument, through %u in the desktop entry.
  EXPECT_EQ(variables.at("KESTAVO_TEST_ADDRESS"), "https://example.test/pobierz");
  EXPECT_EQ(blockedStops(maskOf(test::readFile(status))), "");
  // A session of its own, so a kill of this program's process group leaves it running.
  const std::string fields = test::readFile(status);
  // A process that leads its own session has a session number equal to its process number.
  EXPECT_EQ(statusField(fields, "NSsid:"), statusField(fields, "Pid:"));
  EXPECT_NE(statusField(fields, "NSpgid:"), std::to_string(getpgrp()));
}

TEST(Launch, AnAddressWithoutAHandlerIsTheSystemsError) {
  // The fake desktop registers a handler for https alone, so nothing answers to tel:.
  const Status launched = launchNow("tel:+48600100200");
  EXPECT_FALSE(launched);
  EXPECT_NE(launched.error, "not finished");
  EXPECT_FALSE(launched.error.empty());
}

}  // namespace
}  // namespace kestavo

int main(int argc, char** argv) {
  // New threads inherit the signal mask of the thread that creates them. A thread started before
  // this call would leave the stop signals unblocked, and one sent to the process could then end
  // it.
  kestavo::blockStopSignals();
  // The user folders of a fake desktop, before anything of GIO reads them.
  const kestavo::test::TempDir desktop;
  const auto data = desktop.path() / "data";
  const auto config = desktop.path() / "config";
  kestavo::FakeBrowser browser{desktop.path() / "seen"};
  std::filesystem::create_directories(data / "applications");
  std::filesystem::create_directories(config);
  std::filesystem::create_directories(browser.seen);
  const auto script = desktop.path() / "browser.sh";
  // $$ is the shell's own process number, so cat copies the status of the script and not of
  // itself. The order matters: "done" must come after the two files that the test reads.
  kestavo::test::writeFile(script, "#!/bin/sh\nexport KESTAVO_TEST_ADDRESS=\"$1\"\nenv > '" +
                                       (browser.seen / "environment").string() +
                                       "'\ncat /proc/$$/status > '" +
                                       (browser.seen / "status").string() + "'\ntouch '" +
                                       (browser.seen / "done").string() + "'\n");
  // The desktop entry runs the script directly, so it needs the execute permission.
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
  kestavo::test::writeFile(
      data / "applications" / "kestavo-test-browser.desktop",
      "[Desktop Entry]\nType=Application\nName=Browser\nExec=" + script.string() +
          " %u\nMimeType=x-scheme-handler/https;\nNoDisplay=true\n");
  // The desktop entry only offers to handle https; this file makes it the default.
  kestavo::test::writeFile(config / "mimeapps.list",
                           "[Default Applications]\n"
                           "x-scheme-handler/https=kestavo-test-browser.desktop\n");
  g_setenv("XDG_DATA_HOME", data.c_str(), TRUE);
  g_setenv("XDG_CONFIG_HOME", config.c_str(), TRUE);
  // The folder "none" is not created, so applications and defaults installed on the machine stay
  // out of the test.
  g_setenv("XDG_DATA_DIRS", (desktop.path() / "none").c_str(), TRUE);
  g_setenv("XDG_CONFIG_DIRS", (desktop.path() / "none").c_str(), TRUE);
  kestavo::fakeBrowser = &browser;
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
