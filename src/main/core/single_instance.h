// One running copy per data folder. The first copy holds an exclusive lock on a
// file in the folder and listens on a channel only the folder's user can reach; a
// later copy finds the lock taken, asks the first to present its window and ends.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/status.h"

namespace kestavo {

inline constexpr const char* kInstanceLockFile = ".lock";
// The channel: a socket in the data folder, which is private to the user.
inline constexpr const char* kInstanceSocketFile = ".channel";
// Where that path is too long for a socket address, or the file system takes no
// socket: an abstract address named at random at each start, kept in this file of
// the data folder, so no other user can know it beforehand.
inline constexpr const char* kInstanceAddressFile = ".channel-address";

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

// What a later start hands to the running copy: the launcher's start-up
// notification id (X11) and activation token (Wayland), each empty when absent,
// so the desktop ends the launch feedback and lets the window come forward.
struct PresentRequest {
  std::string startupId;
  std::string activationToken;
};

// DESKTOP_STARTUP_ID and XDG_ACTIVATION_TOKEN of this process; read it before the
// toolkit starts, which takes them out of the environment.
PresentRequest presentRequestFromEnvironment();

// Listens on the channel of `dataFolder` (on the thread-default main context) and
// calls `onPresent` for each request to present the window from a process of the
// same user. Call it only while holding the folder's lock. Stops listening and
// removes the channel's files when destroyed.
class PresentListener {
 public:
  virtual ~PresentListener() = default;
};
std::unique_ptr<PresentListener> listenForPresentRequests(
    const std::string& dataFolder, std::function<void(const PresentRequest&)> onPresent,
    Status* status = nullptr);

// Asks the copy running on `dataFolder` to present its window; waits at most
// `timeoutMs` for the channel to appear and answer. True when it answered. A
// channel held by a process of another user is never sent anything.
bool askRunningCopyToPresent(const std::string& dataFolder, const PresentRequest& request,
                             int timeoutMs);

}  // namespace kestavo
