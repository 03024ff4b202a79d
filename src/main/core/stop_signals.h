// The stop signals: SIGTERM, SIGHUP and SIGINT, what a session's end, a closed terminal and
// Ctrl+C send, often to the whole process group. The web engine's helper processes are in
// that group, and one that dies before the program has closed takes the page's last writes
// with it. So the program blocks the three before any thread or helper starts (both inherit
// the block), reads them itself, and gives every program it launches its mask back.
#pragma once

#include <functional>

namespace kestavo {

// Blocks the stop signals in the calling thread. Call it first in main, before any other
// thread or process is started.
void blockStopSignals();

// For a child between fork and exec (a GSpawnChildSetupFunc): unblocks what
// blockStopSignals added, so a launched program gets the mask this program was started
// with. Async-signal-safe; `data` is unused.
void restoreLaunchSignalMask(void* data);

// Calls `onStop` on the default main context for each stop signal that reaches the process
// while the watch lives. Needs the signals blocked. One that comes while no watch lives
// stays pending, never ends the program, and reaches the next watch made (once per signal
// kind: pending signals of one kind merge).
class StopSignalWatch {
 public:
  explicit StopSignalWatch(std::function<void()> onStop);
  ~StopSignalWatch();
  StopSignalWatch(const StopSignalWatch&) = delete;
  StopSignalWatch& operator=(const StopSignalWatch&) = delete;
  // False when the signals cannot be read (then they stay pending).
  bool watching() const { return source_ != 0; }

 private:
  std::function<void()> onStop_;
  int fd_ = -1;
  unsigned source_ = 0;
};

}  // namespace kestavo
