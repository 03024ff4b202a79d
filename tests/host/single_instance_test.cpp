#include "core/single_instance.h"

#include <glib.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <filesystem>
#include <future>
#include <regex>
#include <set>
#include <thread>

#include "main_loop.h"
#include "test_support.h"

namespace kestavo {
namespace {

namespace fs = std::filesystem;
using test::TempDir;

TEST(ClaimDataFolder, OnlyTheFirstClaimOfAFolderHoldsIt) {
  TempDir tmp;
  fs::create_directories(tmp.path() / "a");
  fs::create_directories(tmp.path() / "b");
  const std::string a = (tmp.path() / "a").string();

  InstanceClaim first = claimDataFolder(a);
  ASSERT_TRUE(first.status) << first.status.error;
  ASSERT_TRUE(first.lock);
  InstanceClaim second = claimDataFolder(a);
  ASSERT_TRUE(second.status) << second.status.error;
  EXPECT_FALSE(second.lock);
  // Another data folder is another program's business.
  EXPECT_TRUE(claimDataFolder((tmp.path() / "b").string()).lock);

  first.lock.reset();
  EXPECT_TRUE(claimDataFolder(a).lock);
}

TEST(ClaimDataFolder, ACrashedCopyLeavesTheFolderFree) {
  TempDir tmp;
  const std::string folder = tmp.path().string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    InstanceClaim claim = claimDataFolder(folder);
    const char held = claim.lock ? '1' : '0';
    if (write(ready[1], &held, 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(ready[0], &held, 1), 1);
  ASSERT_EQ(held, '1');
  EXPECT_FALSE(claimDataFolder(folder).lock);
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
  EXPECT_TRUE(claimDataFolder(folder).lock);
  close(ready[0]);
  close(ready[1]);
}

TEST(ClaimDataFolder, AFolderThatCannotHoldTheLockIsAnError) {
  TempDir tmp;
  InstanceClaim claim = claimDataFolder((tmp.path() / "missing").string());
  EXPECT_FALSE(claim.status);
  EXPECT_FALSE(claim.lock);
}

// Turns a forked child of root into "nobody" alone: without root's supplementary groups
// (a login or sudo shell has group 0 among them), which would still reach root's folders.
bool becomeAnotherUser() {
  return setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0;
}

// A process of another user listening on a channel address (a path, or "@name" for
// an abstract one): it answers like a running copy and reports what it was sent.
class Stranger {
 public:
  explicit Stranger(const std::string& channel) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(heard_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(ready[0]);
      close(heard_[0]);
      char ok = '0';
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, channel.data(), channel.size());
      if (channel[0] == '@') address.sun_path[0] = '\0';
      const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + channel.size());
      // Another user from the listen on: the peer credentials are taken then.
      if (becomeAnotherUser() && bind(fd, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
          listen(fd, 4) == 0) {
        ok = '1';
      }
      if (write(ready[1], &ok, 1) != 1 || ok != '1') _exit(1);
      for (;;) {
        const int peer = accept(fd, nullptr, nullptr);
        if (peer < 0) _exit(0);
        char buffer[256];
        const ssize_t got = recv(peer, buffer, sizeof buffer, 0);
        if (got > 0 && write(heard_[1], buffer, static_cast<std::size_t>(got)) != got) _exit(1);
        send(peer, "ok\n", 3, MSG_NOSIGNAL);
        close(peer);
      }
    }
    close(ready[1]);
    close(heard_[1]);
    char ok = '0';
    listening_ = read(ready[0], &ok, 1) == 1 && ok == '1';
    close(ready[0]);
  }
  ~Stranger() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(heard_[0]);
  }
  bool listening() const { return listening_; }
  // Everything it was sent so far (it is killed first).
  std::string heard() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
    }
    std::string all;
    char buffer[256];
    for (ssize_t got; (got = read(heard_[0], buffer, sizeof buffer)) > 0;) all.append(buffer, got);
    return all;
  }

 private:
  pid_t pid_ = -1;
  int heard_[2] = {-1, -1};
  bool listening_ = false;
};

// A data folder whose channel socket fits a socket address, or one too deep for it.
fs::path dataFolder(const TempDir& tmp, bool deep) {
  fs::path folder =
      deep ? tmp.path() / std::string(110, 'd') / "pl.kestavo.app" : tmp.path() / "pl.kestavo.app";
  fs::create_directories(folder);
  fs::permissions(folder, fs::perms::owner_all);
  return folder;
}

// The address a running copy listens on, as a later start finds it.
std::string channelOf(const fs::path& folder) {
  if (fs::exists(fs::symlink_status(folder / kInstanceSocketFile))) {
    return (folder / kInstanceSocketFile).string();
  }
  return "@" + test::readFile(folder / kInstanceAddressFile);
}

int modeOf(const fs::path& path) {
  return static_cast<int>(fs::symlink_status(path).permissions() & fs::perms::mask);
}

TEST(PresentChannel, IsASocketInTheDataFolderOrAnAddressNoOtherUserCanKnow) {
  TempDir tmp;
  const fs::path shallow = dataFolder(tmp, false);
  {
    auto listener = listenForPresentRequests(shallow.string(), [](const PresentRequest&) {});
    ASSERT_TRUE(listener);
    EXPECT_TRUE(fs::is_socket(shallow / kInstanceSocketFile));
    EXPECT_EQ(modeOf(shallow / kInstanceSocketFile), 0600);
    EXPECT_FALSE(fs::exists(shallow / kInstanceAddressFile));
  }

  // Too deep for a socket path: an abstract address, named anew at every start and
  // written where only the user can read it.
  const fs::path deep = dataFolder(tmp, true);
  std::set<std::string> names;
  for (int start = 0; start < 2; ++start) {
    auto listener = listenForPresentRequests(deep.string(), [](const PresentRequest&) {});
    ASSERT_TRUE(listener);
    EXPECT_FALSE(fs::exists(deep / kInstanceSocketFile));
    EXPECT_EQ(modeOf(deep / kInstanceAddressFile), 0600);
    const std::string name = test::readFile(deep / kInstanceAddressFile);
    EXPECT_TRUE(std::regex_match(name, std::regex("kestavo-[0-9a-f]{32}"))) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 2u);
  EXPECT_FALSE(fs::exists(deep / kInstanceAddressFile)) << "it goes with the listener";
}

class PresentChannelOf : public ::testing::TestWithParam<bool> {
 protected:
  bool deep() const { return GetParam(); }
  TempDir tmp_;
};

TEST_P(PresentChannelOf, TheRunningCopyPresentsItsWindowWhenAsked) {
  const fs::path folder = dataFolder(tmp_, deep());
  // What a copy that crashed left behind.
  if (deep()) {
    test::writeFile(folder / kInstanceAddressFile, "kestavo-00000000000000000000000000000000");
  } else {
    test::writeFile(folder / kInstanceSocketFile, "left by a crash");
  }
  std::vector<PresentRequest> presented;
  Status status;
  auto listener = listenForPresentRequests(
      folder.string(), [&presented](const PresentRequest& r) { presented.push_back(r); }, &status);
  ASSERT_TRUE(listener) << status.error;

  const struct {
    PresentRequest sent;
    PresentRequest received;
  } cases[] = {
      {{"", ""}, {"", ""}},
      {{"gnome-shell-1042-laptop-kestavo-3_TIME86241", ""},
       {"gnome-shell-1042-laptop-kestavo-3_TIME86241", ""}},
      {{"id_TIME7", "wl-token:9f"}, {"id_TIME7", "wl-token:9f"}},
      // What cannot travel as one field is left out, not cut.
      {{"two words", "line\nbreak"}, {"", ""}},
      {{std::string(600, 'x'), "ok-token"}, {"", "ok-token"}},
  };
  const std::string where = folder.string();
  for (const auto& c : cases) {
    EXPECT_TRUE(test::whileServing<bool>(
        [where, &c] { return askRunningCopyToPresent(where, c.sent, 3000); }));
  }
  ASSERT_EQ(presented.size(), std::size(cases));
  for (std::size_t i = 0; i < presented.size(); ++i) {
    EXPECT_EQ(presented[i].startupId, cases[i].received.startupId) << i;
    EXPECT_EQ(presented[i].activationToken, cases[i].received.activationToken) << i;
  }

  // Anything but the request is ignored.
  const std::string channel = channelOf(folder);
  for (const std::string& junk :
       {std::string("presenT\n"), std::string("present-me\n"), std::string(3000, 'p')}) {
    test::whileServing<bool>([channel, junk] {
      const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      std::memcpy(address.sun_path, channel.data(), channel.size());
      if (channel[0] == '@') address.sun_path[0] = '\0';
      connect(fd, reinterpret_cast<sockaddr*>(&address),
              static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + channel.size()));
      send(fd, junk.data(), junk.size(), MSG_NOSIGNAL);
      char answer[4] = {};
      const bool answered = recv(fd, answer, 3, 0) > 0;
      close(fd);
      return answered;
    });
  }
  EXPECT_EQ(presented.size(), std::size(cases));

  listener.reset();
  EXPECT_FALSE(fs::exists(fs::symlink_status(folder / kInstanceSocketFile)));
  EXPECT_FALSE(fs::exists(folder / kInstanceAddressFile));
  EXPECT_FALSE(askRunningCopyToPresent(folder.string(), {}, 200));
}

// Where another user listens at the address a later start finds (a folder open to
// others, or an address that got out), the start tells them nothing.
TEST_P(PresentChannelOf, GoesToNoPeerOfAnotherUser) {
  if (getuid() != 0) GTEST_SKIP() << "acting out another user needs root";
  const fs::path folder = dataFolder(tmp_, deep());
  std::string channel;
  if (deep()) {
    test::writeFile(folder / kInstanceAddressFile, "kestavo-0123456789abcdef0123456789abcdef");
    channel = "@kestavo-0123456789abcdef0123456789abcdef";
  } else {
    fs::permissions(tmp_.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder, fs::perms::all);
    channel = (folder / kInstanceSocketFile).string();
  }
  Stranger stranger(channel);
  ASSERT_TRUE(stranger.listening());
  EXPECT_FALSE(askRunningCopyToPresent(folder.string(), {"id_TIME1", "token"}, 500));
  EXPECT_EQ(stranger.heard(), "");
}

// What a process of another user gets from the running copy when it reaches the channel (an
// abstract address is open to every local user; a path, once its folder is open to others):
// the answer it read, or "unreachable" when it could not connect.
std::string strangerAsks(const std::string& channel) {
  int answer[2];
  if (pipe(answer) != 0) return "no pipe";
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    std::string result = "unreachable";
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, channel.data(), channel.size());
    if (channel[0] == '@') address.sun_path[0] = '\0';
    const auto length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + channel.size());
    // Another user from the connect on: the listener reads the credentials of then.
    if (becomeAnotherUser() && connect(fd, reinterpret_cast<sockaddr*>(&address), length) == 0) {
      timeval wait{2, 0};
      setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      const char request[] = "present startup-id=id_TIME1\n";
      send(fd, request, sizeof request - 1, MSG_NOSIGNAL);
      char buffer[16] = {};
      const ssize_t got = recv(fd, buffer, sizeof buffer - 1, 0);
      result = got > 0 ? std::string(buffer, static_cast<std::size_t>(got)) : "";
    }
    const bool sent =
        write(answer[1], result.data(), result.size()) == static_cast<ssize_t>(result.size());
    _exit(sent ? 0 : 1);
  }
  close(answer[1]);
  if (child < 0) {
    close(answer[0]);
    return "no child";
  }
  test::whileServing<int>([child] {
    int status = 0;
    waitpid(child, &status, 0);
    return status;
  });
  std::string result;
  char buffer[64];
  for (ssize_t got; (got = read(answer[0], buffer, sizeof buffer)) > 0;) result.append(buffer, got);
  close(answer[0]);
  return result;
}

// The running copy's side: a request from another user's process, which a folder open to
// others or an abstract address lets through, presents nothing and is not answered.
TEST_P(PresentChannelOf, ARequestFromAnotherUserPresentsNothing) {
  if (getuid() != 0) GTEST_SKIP() << "acting out another user needs root";
  const fs::path folder = dataFolder(tmp_, deep());
  int presented = 0;
  auto listener = listenForPresentRequests(folder.string(),
                                           [&presented](const PresentRequest&) { ++presented; });
  ASSERT_TRUE(listener);
  const std::string channel = channelOf(folder);
  if (!deep()) {
    // The socket as a shared folder would leave it.
    fs::permissions(tmp_.path(), fs::perms::others_exec, fs::perm_options::add);
    fs::permissions(folder, fs::perms::all);
    fs::permissions(channel, fs::perms::all);
  }
  EXPECT_EQ(strangerAsks(channel), "");
  EXPECT_EQ(presented, 0);
  // The same request from this user is answered.
  EXPECT_TRUE(test::whileServing<bool>([where = folder.string()] {
    return askRunningCopyToPresent(where, {"id_TIME1", ""}, 3000);
  }));
  EXPECT_EQ(presented, 1);
}

INSTANTIATE_TEST_SUITE_P(SocketPathAndAbstractAddress, PresentChannelOf, ::testing::Bool());

}  // namespace
}  // namespace kestavo
