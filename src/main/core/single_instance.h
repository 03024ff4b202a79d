// One running copy per data folder. The first copy holds an exclusive lock on a
// file in the folder and listens on a channel private to that folder; a later
// copy finds the lock taken, asks the first to present its window and ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/status.h"

namespace kestavo {

inline constexpr const char* kInstanceLockFile = ".lock";

// Held for the life of the process; the kernel lets go when the process ends,
// a crash included.
class InstanceLock {
 public:
  explicit InstanceLock(int fd) : fd_(fd) {}
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

 private:
  int fd_;
};

struct InstanceClaim {
  Status status;
  // Set when this copy is the first for the folder; null when another copy runs.
  std::unique_ptr<InstanceLock> lock;
};

// Takes the lock file in `dataFolder` (which must exist) without waiting. Opening
// an existing lock file writes nothing.
InstanceClaim claimDataFolder(const std::string& dataFolder);

// The channel's address: a socket in `runtimeFolder` named by a digest of the
// data folder's path, so copies of different data folders never meet.
std::string instanceChannelPath(const std::string& dataFolder, const std::string& runtimeFolder);

// Listens on the channel (on the thread-default main context) and calls
// `onPresent` for each request to present the window from a process of the same
// user. Stops listening and removes the socket when destroyed.
class PresentListener {
 public:
  virtual ~PresentListener() = default;
};
std::unique_ptr<PresentListener> listenForPresentRequests(const std::string& channelPath,
                                                          std::function<void()> onPresent,
                                                          Status* status = nullptr);

// Asks the running copy to present its window; waits at most `timeoutMs` for the
// channel to appear and answer. True when it answered.
bool askRunningCopyToPresent(const std::string& channelPath, int timeoutMs);

}  // namespace kestavo
