/*
 * Runs the whole start-up through runShell against a fake engine and checks the exit code, the
 * error stream and the order of events. The fixture moves the user's folders into a temporary
 * directory and hands over a launcher, an asset table and an error stream it can inspect.
 * FakeEngine and the service callback write to one event list, so the order between services,
 * window and loop is visible. What exists only while the program runs is tested from the
 * whileRunning hook, which the fake event loop calls before it returns. The last test checks the
 * configuration thread by itself.
 */
#include "core/startup.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <future>
#include <regex>
#include <sstream>
#include <thread>

#include "config/asset_table.h"
#include "core/single_instance.h"
#include "fake_launcher.h"
#include "main_loop.h"
#include "test_support.h"

namespace kestavo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

// Records what the start-up asks of the platform, in order.
class FakeEngine : public Engine {
 public:
  Status createEventLoop() override {
    events.push_back("event loop");
    return loopStatus;
  }
  // Leaves no event, so the exact event lists below do not show that it was asked.
  bool webRuntimeAvailable() override { return runtimeAvailable; }
  void showMissingRuntimeDialog() override { events.push_back("missing-runtime dialog"); }
  void showStartupError(const std::string& message) override {
    events.push_back("error dialog: " + message);
  }
  // The event is recorded before the status is returned, so a window that fails to open is still
  // listed. The copy kept in page lets tests look at the services after run() has returned.
  Status createMainWindow(const config::ShellConfiguration& config,
                          const PageServices& services) override {
    events.push_back("window " + config.window.label);
    page = services;
    return windowStatus;
  }
  // The separating space is written even when the token is empty: id "id-1_TIME5" without a token
  // gives "present id-1_TIME5 " with a space at the end.
  void presentMainWindow(const PresentRequest& request) override {
    events.push_back("present " + request.startupId + " " + request.activationToken);
  }
  int runEventLoop() override {
    events.push_back("run");
    // Everything the start-up holds for the length of the loop, such as the folder lock and the
    // channel, is still held inside this hook. Without a hook the loop ends at once, like a window
    // closed straight away.
    if (whileRunning) whileRunning(*this);
    return 0;
  }

  Status loopStatus = Status::success();
  Status windowStatus = Status::success();
  bool runtimeAvailable = true;
  std::vector<std::string> events;
  PageServices page;
  std::function<void(FakeEngine&)> whileRunning;
};

// Each test gets its own data, config, home and runtime folders, so a run touches neither the real
// user's files nor a copy running for that user. Tests change environment_ or engine_ first and
// then call run().
class StartupFixture : public ::testing::Test {
 protected:
  StartupFixture()
      : xdg_("XDG_DATA_HOME", (tmp_.path() / "data").string()),
        config_("XDG_CONFIG_HOME", (tmp_.path() / "config").string()),
        home_("HOME", (tmp_.path() / "home").string()),
        runtime_("XDG_RUNTIME_DIR", tmp_.path().string()),
        index_(test::brotli("<!doctype html>index")),
        table_{{"/index.html", index_}},
        launcher_(std::make_shared<test::FakeLauncher>()) {
    // The environment keeps plain pointers to table_ and errors_, which therefore have to live
    // through run().
    environment_.assets = &table_;
    environment_.launcher = launcher_;
    environment_.errors = &errors_;
    environment_.onServiceSetUp = [this](const std::string& name) {
      engine_.events.push_back("service " + name);
    };
  }

  // The exit code: 0 after a normal close or a successful hand-over to a running copy, 101 when
  // the start fails.
  int run() { return runShell(engine_, environment_); }
  fs::path appData() const { return tmp_.path() / "data" / "pl.kestavo.app"; }
  // A newline at the end adds no empty entry, so a size of 1 means exactly one line was reported.
  std::vector<std::string> errorLines() const {
    std::vector<std::string> lines;
    std::istringstream in(errors_.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // The order of the members matters: the constructor's initialisers for the environment variables
  // read tmp_, and table_ is built from index_, so tmp_ and index_ have to come before them.
  TempDir tmp_;
  test::ScopedEnv xdg_, config_, home_, runtime_;
  std::vector<std::uint8_t> index_;
  config::EmbeddedAssetTable table_;
  std::shared_ptr<test::FakeLauncher> launcher_;
  std::ostringstream errors_;
  ShellEnvironment environment_;
  FakeEngine engine_;
};

TEST_F(StartupFixture, NormalCloseFollowsTheOrderAndRewritesCookies) {
  fs::create_directories(appData());
  // Content is put in first so that the empty file at the end proves a rewrite and not just a file
  // that was never touched.
  test::writeFile(appData() / ".cookies", "left over by something else\n");

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(engine_.events, (std::vector<std::string>{"event loop", "service http", "service fs",
                                                      "service opener", "window main", "run"}));
  EXPECT_EQ(errors_.str(), "");
  EXPECT_EQ(test::readFile(appData() / ".cookies"), "");  // written back at exit
}

// The data folder holds the finances: no other local user may read it, whatever
// the umask or an earlier version left.
TEST_F(StartupFixture, TheDataFolderIsPrivateToTheUser) {
  // Fixes the umask so that the 0755 expected of the parent folder does not depend on the shell
  // running the tests. It belongs to the whole process, hence the restore at the end.
  const mode_t umaskBefore = umask(022);
  auto mode = [](const fs::path& path) {
    return static_cast<int>(fs::status(path).permissions() & fs::perms::mask);
  };

  ASSERT_EQ(run(), 0) << errors_.str();
  EXPECT_EQ(mode(appData()), 0700) << "after a first start";

  // The folder exists already on these starts, so its modes have to be narrowed and not merely set
  // on creation. 0750 covers access by the group alone.
  for (const int wider : {0755, 0777, 0750}) {
    fs::permissions(appData(), fs::perms(wider));
    ASSERT_EQ(run(), 0) << errors_.str();
    EXPECT_EQ(mode(appData()), 0700) << "after a start on " << std::oct << wider;
  }
  // Its parents keep the usual modes.
  EXPECT_EQ(mode(appData().parent_path()), 0755);
  umask(umaskBefore);
}

// Sets or clears the immutable flag, under which not even the owner can change the modes.
bool setImmutable(const fs::path& path, bool on) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first and only one bit is changed, so the folder's other flags
  // survive. On a file system without these flags the call fails and the function returns false.
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
  done = done && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  close(fd);
  return done;
}

// A shared, writable data home: the folder may be another user's, or one whose modes cannot be
// narrowed. The start stops with the dialog naming the folder, before any file in it is opened.
TEST_F(StartupFixture, RefusesADataFolderItCannotKeepPrivate) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a folder to another user";
  // chown takes any number, so no such account has to exist. The expected reports below spell out
  // the same uid.
  constexpr uid_t kOtherUser = 12345;
  const struct {
    const char* what;
    std::function<bool(const fs::path&)> arrange;
    const char* report;
    const char* message;
  } cases[] = {
      {"another user's open folder",
       [](const fs::path& folder) {
         fs::create_directories(folder);
         fs::permissions(folder, fs::perms(0777));
         return chown(folder.c_str(), kOtherUser, kOtherUser) == 0;
       },
       "belongs to another user (uid 12345)", "należy do innego użytkownika"},
      {"another user's private folder",
       [](const fs::path& folder) {
         fs::create_directories(folder);
         return chown(folder.c_str(), kOtherUser, kOtherUser) == 0;
       },
       "belongs to another user (uid 12345)", "należy do innego użytkownika"},
      {"another user's link to the user's own folder",
       [](const fs::path& folder) {
         // The target is relative and sits beside the link. It stays the user's own folder, so
         // only the owner of the link can be the reason for refusing.
         fs::create_directories(folder.parent_path() / "mine");
         fs::create_directory_symlink("mine", folder);
         // lchown changes the link itself; chown would follow it and give away the folder "mine"
         // instead.
         return lchown(folder.c_str(), kOtherUser, kOtherUser) == 0;
       },
       "is a link owned by another user (uid 12345)", "należy do innego użytkownika"},
      {"the user's open folder whose modes cannot be changed",
       [](const fs::path& folder) {
         fs::create_directories(folder);
         fs::permissions(folder, fs::perms(0777));
         // Even root gets an error when changing the modes of an immutable folder, which brings
         // the start to the case where narrowing fails.
         return setImmutable(folder, true);
       },
       "cannot be made private: ", "Nie można ograniczyć dostępu"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the parent as a whole, because the link case also leaves the folder "mine" there.
    fs::remove_all(appData().parent_path());
    ASSERT_TRUE(c.arrange(appData()));
    engine_.events.clear();
    errors_.str("");

    EXPECT_EQ(run(), 101);
    // An immutable folder cannot be deleted, so the flag has to go before the next case or the
    // clean-up of the temporary folder. In the other cases the flag is not set and this changes
    // nothing.
    setImmutable(appData(), false);
    const std::string shown = "„" + appData().string() + "”";
    // Exactly two events: the loop is created before the dialog, and no service is set up and no
    // window opened after it. The dialog speaks Polish, while the error stream gets one English
    // line; both name the folder.
    ASSERT_EQ(engine_.events.size(), 2u);
    EXPECT_EQ(engine_.events[0], "event loop");
    EXPECT_NE(engine_.events[1].find("error dialog: "), std::string::npos) << engine_.events[1];
    EXPECT_NE(engine_.events[1].find(c.message), std::string::npos) << engine_.events[1];
    EXPECT_NE(engine_.events[1].find(shown), std::string::npos) << engine_.events[1];
    ASSERT_EQ(errorLines().size(), 1u) << errors_.str();
    EXPECT_NE(errorLines()[0].find(appData().string()), std::string::npos) << errorLines()[0];
    EXPECT_NE(errorLines()[0].find(c.report), std::string::npos) << errorLines()[0];
    // Nothing of the program's own was put into the folder.
    EXPECT_FALSE(fs::exists(appData() / ".lock"));
    EXPECT_FALSE(fs::exists(appData() / ".cookies"));
  }
}

TEST_F(StartupFixture, HandsTheWindowItsPageServices) {
  std::vector<BridgeResult> replies;
  // The page's services live as long as the event loop runs.
  engine_.whileRunning = [&replies](FakeEngine& engine) {
    const PageServices& page = engine.page;
    std::smatch key;
    // The key is the 20 characters between the quotes in the first script. The match points into
    // that string, which stays alive in engine.page while the key is used.
    ASSERT_TRUE(
        std::regex_search(page.bridgeScripts[0], key, std::regex("var key = \"(.{20})\";")));
    auto collect = [&](BridgeResult r) { replies.push_back(r); };
    const std::string origin = config::kPageOrigin;
    // Only the key placed in this run's script opens the bridge.
    page.invoke(
        {key[1], "plugin:opener|open_url", R"({"url":"https://kestavo.pl"})", "main", origin},
        collect);
    // The same command with a key of the right length but the wrong value: it has to be answered
    // with an error and must not reach the launcher.
    page.invoke({"aaaaaaaaaaaaaaaaaaaa", "plugin:opener|open_url", R"({"url":"https://x.pl"})",
                 "main", origin},
                collect);

    // Navigations: the app's own pages stay; a user's link click elsewhere goes to
    // the system, a script's goes nowhere.
    EXPECT_TRUE(page.allowNavigation({"kestavo://app.localhost/index.html", false}));
    // Both outside addresses are refused to the page; the difference shows only in the launcher's
    // list, where the clicked one appears.
    EXPECT_FALSE(page.allowNavigation({"https://kestavo.pl/by-script", false}));
    EXPECT_FALSE(page.allowNavigation({"https://kestavo.pl/clicked", true}));

    // The table holds only /index.html, in brotli form, so this checks both that "/" leads to it
    // and that the body arrives unpacked.
    config::AssetResponse index = page.serveAsset("kestavo://app.localhost/");
    EXPECT_EQ(index.status, 200);
    EXPECT_EQ(test::text(index.body), "<!doctype html>index");
  };
  ASSERT_EQ(run(), 0);

  const PageServices& page = engine_.page;
  // The bridge script, then the link interceptor; no test hook in the shipped program.
  ASSERT_EQ(page.bridgeScripts.size(), 2u);
  EXPECT_TRUE(page.pageWorldScripts.empty());
  EXPECT_NE(page.bridgeScripts[1].find("addEventListener('click'"), std::string::npos);
  EXPECT_EQ(page.dataFolder, appData().string());
  // Resolved, but a start makes nothing outside the app's own folder.
  EXPECT_EQ(page.downloadsFolder, (tmp_.path() / "home" / "Downloads").string());
  EXPECT_FALSE(fs::exists(page.downloadsFolder));
  ASSERT_EQ(replies.size(), 2u);
  EXPECT_TRUE(replies[0].ok) << replies[0].error;
  EXPECT_FALSE(replies[1].ok);
  EXPECT_EQ(launcher_->launched,
            (std::vector<std::string>{"https://kestavo.pl", "https://kestavo.pl/clicked"}));
}

TEST_F(StartupFixture, TestUpdateAddressesReachThePageAndItsPolicy) {
  environment_.testUpdateAddresses =
      config::UpdateAddresses{"http://127.0.0.1:8123/wersja.json", "https://kestavo.example/p"};
  std::string policy;
  engine_.whileRunning = [&policy](FakeEngine& engine) {
    // The loop variable's range is a member of the returned response, which keeps the whole
    // temporary response alive until the loop ends.
    for (const auto& [name, value] : engine.page.serveAsset("kestavo://app.localhost/").headers) {
      if (name == "Content-Security-Policy") policy = value;
    }
  };
  ASSERT_EQ(run(), 0);
  EXPECT_NE(policy.find("; connect-src 'self' http://127.0.0.1:8123;"), std::string::npos)
      << policy;
  ASSERT_EQ(engine_.page.pageWorldScripts.size(), 1u);
  EXPECT_EQ(engine_.page.pageWorldScripts[0],
            "Object.defineProperty(window, '__kestavoTestUpdateAddresses', {value: "
            "Object.freeze({\"manifestUrl\":\"http://127.0.0.1:8123/wersja.json\",\"pageUrl\":"
            "\"https://kestavo.example/p\"})});");
}

// Without a display no dialog can be shown either, so the line on the error stream is the only
// report.
TEST_F(StartupFixture, NoDisplayEndsWithOneLine) {
  engine_.loopStatus = Status::failure("cannot open display: :99");
  EXPECT_EQ(run(), 101);
  EXPECT_EQ(errorLines(), std::vector<std::string>{
                              "running the shell application failed: cannot open display: :99"});
  EXPECT_EQ(engine_.events, std::vector<std::string>{"event loop"});
}

TEST_F(StartupFixture, BlockedDataFolderEndsBeforeAnyWindow) {
  fs::create_directories(tmp_.path() / "data");
  // A plain file where the folder belongs makes creating the folder fail. The rest of the message
  // is not compared, only its fixed beginning.
  test::writeFile(appData(), "a plain file in the way");
  EXPECT_EQ(run(), 101);
  const auto lines = errorLines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].rfind("running the shell application failed: ", 0), 0u) << lines[0];
  EXPECT_EQ(engine_.events, std::vector<std::string>{"event loop"});
  EXPECT_TRUE(fs::is_regular_file(appData()));
}

TEST_F(StartupFixture, MissingRuntimeShowsTheDialogThenFails) {
  engine_.runtimeAvailable = false;
  EXPECT_EQ(run(), 101);
  EXPECT_EQ(errorLines(), std::vector<std::string>{
                              "Failed to setup app: runtime error: Could not find the webview "
                              "runtime, make sure it is installed"});
  ASSERT_FALSE(engine_.events.empty());
  // Only the last event is checked, so steps before the dialog may change without breaking this
  // test.
  EXPECT_EQ(engine_.events.back(), "missing-runtime dialog");
}

TEST_F(StartupFixture, WindowFailureIsOneLineEvenWithNewlines) {
  engine_.windowStatus = Status::failure("no GL\ncontext");
  EXPECT_EQ(run(), 101);
  // The line break in the engine's message becomes a space, which keeps the report to one line.
  EXPECT_EQ(errorLines(), std::vector<std::string>{"Failed to setup app: no GL context"});
  EXPECT_EQ(std::count(engine_.events.begin(), engine_.events.end(), "run"), 0);
}

TEST_F(StartupFixture, ConfigurationFailureStopsBeforeTheEventLoop) {
  // The exception must not leave runShell: it ends as the fixed report and 101, before the engine
  // is asked for anything.
  environment_.buildConfiguration = []() -> config::ShellConfiguration { throw std::bad_alloc(); };
  EXPECT_EQ(run(), 101);
  EXPECT_EQ(errorLines(), std::vector<std::string>{exit_report::kConfigurationFailed});
  EXPECT_TRUE(engine_.events.empty());
}

TEST_F(StartupFixture, ASecondCopyOnTheDataFolderOnlyAsksTheFirstToPresent) {
  fs::create_directories(appData());
  // The test itself plays the first copy. The lock also shuts out a second claim from the same
  // process, so no child process is needed.
  InstanceClaim first = claimDataFolder(appData().string());
  ASSERT_TRUE(first.lock);
  std::vector<PresentRequest> presented;
  auto listener = listenForPresentRequests(
      appData().string(), [&](const PresentRequest& r) { presented.push_back(r); });
  ASSERT_TRUE(listener);
  // The launcher's ids go to the running copy, whose window ends the launch feedback.
  test::ScopedEnv startupId("DESKTOP_STARTUP_ID", "launcher-4711-host-kestavo-0_TIME123456");
  test::ScopedEnv token("XDG_ACTIVATION_TOKEN", "f3c0a1d2-token");

  // run() waits for an answer from the listener in this same process, so the listener has to be
  // served meanwhile; calling run() directly would leave the request unanswered.
  EXPECT_EQ(test::whileServing<int>([this] { return run(); }), 0);
  ASSERT_EQ(presented.size(), 1u);
  EXPECT_EQ(presented[0].startupId, "launcher-4711-host-kestavo-0_TIME123456");
  EXPECT_EQ(presented[0].activationToken, "f3c0a1d2-token");
  EXPECT_EQ(engine_.events, std::vector<std::string>{"event loop"}) << "no service, no window";
  EXPECT_EQ(errors_.str(), "");
  EXPECT_FALSE(fs::exists(appData() / ".cookies")) << "nothing is written";
}

// A running copy that cannot come forward (stopped, hung, or without its channel): the later
// start says so in the error dialog and fails, instead of ending with 0 and nothing shown.
TEST_F(StartupFixture, ASecondCopyWhoseRunningCopyDoesNotAnswerShowsTheErrorAndFails) {
  fs::create_directories(appData());
  InstanceClaim first = claimDataFolder(appData().string());
  ASSERT_TRUE(first.lock);
  // A socket that takes connections but never answers: a copy stopped with SIGSTOP.
  auto silentChannel = [this] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (appData() / kInstanceSocketFile).string();
    // The zeroed address supplies the terminating null. The path has to fit sun_path, so the
    // temporary folder must not be deep.
    std::memcpy(address.sun_path, path.data(), path.size());
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(listen(fd, 4), 0);
    return fd;
  };
  for (const bool listening : {false, true}) {
    SCOPED_TRACE(listening ? "a channel that never answers" : "no channel");
    const int channel = listening ? silentChannel() : -1;
    engine_.events.clear();
    errors_.str("");

    EXPECT_EQ(run(), 101);
    EXPECT_EQ(
        engine_.events,
        (std::vector<std::string>{
            "event loop",
            "error dialog: Kestavo już działa, ale nie można go przywołać na pierwszy plan."}));
    EXPECT_EQ(errorLines(),
              std::vector<std::string>{
                  "running the shell application failed: the copy running on the data folder did "
                  "not answer: " +
                  appData().string()});
    EXPECT_FALSE(fs::exists(appData() / ".cookies")) << "nothing is written";
    // Closing a Unix socket leaves its file behind, so the file is removed separately.
    if (channel >= 0) {
      close(channel);
      fs::remove(appData() / kInstanceSocketFile);
    }
  }
}

TEST_F(StartupFixture, TheRunningCopyPresentsItsWindowWhenAnotherStarts) {
  bool answered = false;
  // The request goes out from inside the event loop, the only time at which the running copy's
  // channel exists.
  engine_.whileRunning = [&answered, this](FakeEngine&) {
    const std::string folder = appData().string();
    answered = test::whileServing<bool>([folder] {
      return askRunningCopyToPresent(folder, {"id-1_TIME5", ""}, 3000);
    });
    // The folder stays held while the copy runs.
    EXPECT_FALSE(claimDataFolder(appData().string()).lock);
  };
  EXPECT_EQ(run(), 0);
  EXPECT_TRUE(answered);
  EXPECT_EQ(engine_.events.back(), "present id-1_TIME5 ");
  // Free again once it has ended, and the channel is gone with it.
  EXPECT_TRUE(claimDataFolder(appData().string()).lock);
  EXPECT_FALSE(fs::exists(appData() / kInstanceSocketFile));
}

TEST(ConfigurationThread, RunsOnAnEightMebibyteStack) {
  std::size_t stack = 0;
  // The builder reads the attributes of the thread it is called on, so it has to do this inside
  // the lambda. The stack size is read only after the call has returned with the finished result.
  ConfigurationResult r = buildOnConfigurationThread([&stack] {
    pthread_attr_t attr;
    pthread_getattr_np(pthread_self(), &attr);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
    return config::buildShellConfiguration();
  });
  ASSERT_TRUE(r.status) << r.status.error;
  ASSERT_TRUE(r.config);
  EXPECT_EQ(stack, 8u * 1024 * 1024);
  EXPECT_EQ(r.config->identifier, "pl.kestavo.app");
}

}  // namespace
}  // namespace kestavo
