#include "core/single_instance.h"

#include <glib.h>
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

TEST(InstanceChannelPath, IsPrivateToOneDataFolder) {
  const std::string runtime = "/run/user/1000";
  const std::string a = instanceChannelPath("/home/u/.local/share/pl.kestavo.app", runtime);
  EXPECT_EQ(a, instanceChannelPath("/home/u/.local/share/pl.kestavo.app", runtime + "/"));
  EXPECT_NE(a, instanceChannelPath("/tmp/other/pl.kestavo.app", runtime));
  EXPECT_EQ(a.rfind(runtime + "/kestavo-", 0), 0u) << a;
  EXPECT_LT(a.size(), sizeof(sockaddr_un::sun_path));
  // A runtime folder too deep for a socket address: an abstract address instead.
  const std::string deep = instanceChannelPath("/x", "/" + std::string(120, 'r'));
  EXPECT_EQ(deep[0], '@') << deep;
  EXPECT_NE(deep, instanceChannelPath("/y", "/" + std::string(120, 'r')));
}

class PresentChannel : public ::testing::TestWithParam<bool> {
 protected:
  std::string channel() const {
    return GetParam() ? instanceChannelPath(tmp_.path().string(), tmp_.path().string())
                      : instanceChannelPath(tmp_.path().string(), "/" + std::string(120, 'r'));
  }
  TempDir tmp_;
};

TEST_P(PresentChannel, TheRunningCopyPresentsItsWindowWhenAsked) {
  const std::string path = channel();
  if (GetParam()) test::writeFile(path, "left by a crash");
  int presented = 0;
  Status status;
  auto listener = listenForPresentRequests(
      path, [&presented] { ++presented; }, &status);
  ASSERT_TRUE(listener) << status.error;

  EXPECT_TRUE(test::whileServing<bool>([path] { return askRunningCopyToPresent(path, 3000); }));
  EXPECT_TRUE(test::whileServing<bool>([path] { return askRunningCopyToPresent(path, 3000); }));
  EXPECT_EQ(presented, 2);

  // Anything but the request is ignored.
  test::whileServing<bool>([path] {
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::size_t length = offsetof(sockaddr_un, sun_path) + path.size();
    std::memcpy(address.sun_path, path.data(), path.size());
    if (path[0] == '@')
      address.sun_path[0] = '\0';
    else
      length = sizeof address;
    connect(fd, reinterpret_cast<sockaddr*>(&address), static_cast<socklen_t>(length));
    send(fd, "presenT\n", 8, MSG_NOSIGNAL);
    char answer[4] = {};
    const bool answered = recv(fd, answer, 3, 0) > 0;
    close(fd);
    return answered;
  });
  EXPECT_EQ(presented, 2);

  listener.reset();
  if (GetParam()) EXPECT_FALSE(fs::exists(path)) << "the socket goes with the listener";
  EXPECT_FALSE(askRunningCopyToPresent(path, 200));
}

INSTANTIATE_TEST_SUITE_P(FileAndAbstractAddress, PresentChannel, ::testing::Bool());

}  // namespace
}  // namespace kestavo
