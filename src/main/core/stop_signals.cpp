#include "core/stop_signals.h"

#include <glib-unix.h>
#include <pthread.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace kestavo {
namespace {

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTERM);
  sigaddset(&set, SIGHUP);
  sigaddset(&set, SIGINT);
  return set;
}

// The stop signals that were not blocked already when the program started: what a launched
// program must have unblocked again. Written once, before any other thread exists.
sigset_t addedBlocks = [] {
  sigset_t none;
  sigemptyset(&none);
  return none;
}();

}  // namespace

void blockStopSignals() {
  const sigset_t stop = stopSignals();
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &stop, &before);
  sigemptyset(&addedBlocks);
  for (int signal : {SIGTERM, SIGHUP, SIGINT}) {
    if (sigismember(&before, signal) == 0) sigaddset(&addedBlocks, signal);
  }
}

void restoreLaunchSignalMask(void*) { sigprocmask(SIG_UNBLOCK, &addedBlocks, nullptr); }

StopSignalWatch::StopSignalWatch(std::function<void()> onStop) : onStop_(std::move(onStop)) {
  const sigset_t stop = stopSignals();
  fd_ = signalfd(-1, &stop, SFD_NONBLOCK | SFD_CLOEXEC);
  if (fd_ < 0) return;
  source_ = g_unix_fd_add(
      fd_, G_IO_IN,
      [](gint fd, GIOCondition, gpointer data) -> gboolean {
        auto* self = static_cast<StopSignalWatch*>(data);
        signalfd_siginfo info;
        int stops = 0;
        for (;;) {
          const ssize_t got = read(fd, &info, sizeof info);
          if (got == static_cast<ssize_t>(sizeof info)) {
            ++stops;
            continue;
          }
          if (got < 0 && errno == EINTR) continue;
          break;
        }
        // Called last: it may close the window, and the loop with it.
        for (int i = 0; i < stops; ++i) self->onStop_();
        return G_SOURCE_CONTINUE;
      },
      this);
}

StopSignalWatch::~StopSignalWatch() {
  if (source_ != 0) g_source_remove(source_);
  if (fd_ >= 0) close(fd_);
}

}  // namespace kestavo
