// The window's fit handler on a real GTK window, moved between two monitors of different size.
//
// Xvfb shows one monitor only (GDK ignores RandR monitors that have no output of their own, and
// Xvfb has one output), so the screen is as wide as the two side by side and the handler is
// given their layout through its work-area hook. Everything else is real: the window is moved
// by another X client, as a window manager moves it for the user, and the handler acts on the
// configure events GTK reports.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ostream>
#include <string>
#include <thread>

#include "platform/gtk/window_fit.h"

// Last: Xlib's macros (None, Status, …) would clash with the names above.
// clang-format off
#include <gdk/gdkx.h>
#include <X11/Xlib.h>
// clang-format on

namespace kestavo {
namespace {

// A laptop screen with a large monitor to its right.
constexpr WorkArea kLaptop{0, 0, 1366, 768};
constexpr WorkArea kLarge{1366, 0, 1920, 1080};
constexpr int kScreenWidth = kLaptop.width + kLarge.width;
constexpr int kScreenHeight = 1080;

class XvfbScreen : public ::testing::Environment {
 public:
  void SetUp() override {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    pid_ = fork();
    ASSERT_GE(pid_, 0);
    if (pid_ == 0) {
      close(pipeFds[0]);
      const std::string fd = std::to_string(pipeFds[1]);
      const std::string screen =
          std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight) + "x24";
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipeFds[1]);
    std::string number;
    char c = 0;
    while (read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
    close(pipeFds[0]);
    ASSERT_FALSE(number.empty()) << "Xvfb did not start";
    setenv("DISPLAY", (":" + number).c_str(), 1);
    ASSERT_TRUE(gtk_init_check(nullptr, nullptr));
  }

  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  pid_t pid_ = -1;
};

const auto* const kScreen = ::testing::AddGlobalTestEnvironment(new XvfbScreen);

int overlap(const GdkRectangle& r, const WorkArea& a) {
  const int w = std::min(r.x + r.width, a.x + a.width) - std::max(r.x, a.x);
  const int h = std::min(r.y + r.height, a.y + a.height) - std::max(r.y, a.y);
  return w > 0 && h > 0 ? w * h : 0;
}

// As GDK picks a window's monitor: the one holding most of it.
WorkArea twoMonitors(GtkWidget* window) {
  GdkRectangle outer{};
  gdk_window_get_frame_extents(gtk_widget_get_window(window), &outer);
  return overlap(outer, kLarge) > overlap(outer, kLaptop) ? kLarge : kLaptop;
}

struct Geometry {
  int x, y, width, height;
  bool operator==(const Geometry& o) const {
    return x == o.x && y == o.y && width == o.width && height == o.height;
  }
};

void PrintTo(const Geometry& g, std::ostream* out) {
  *out << g.width << "x" << g.height << " at (" << g.x << ", " << g.y << ")";
}

// The window as the X server has it, read over a connection of its own.
Geometry onScreen(Display* other, Window window) {
  Window root = 0, child = 0;
  int x = 0, y = 0;
  unsigned int width = 0, height = 0, border = 0, depth = 0;
  XGetGeometry(other, window, &root, &x, &y, &width, &height, &border, &depth);
  XTranslateCoordinates(other, window, root, 0, 0, &x, &y, &child);
  return {x, y, static_cast<int>(width), static_cast<int>(height)};
}

// Serves GTK until the window shows `expected`, or for 3 s; returns what it shows then.
Geometry settle(Display* other, Window window, const Geometry& expected) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::seconds(3);
  Geometry now = onScreen(other, window);
  while (Clock::now() < deadline) {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    now = onScreen(other, window);
    if (now == expected) {
      // A late move would still show within a few more rounds.
      for (int i = 0; i < 20; ++i) {
        while (g_main_context_iteration(nullptr, FALSE)) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      return onScreen(other, window);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return now;
}

TEST(WindowFitOnTwoMonitors, KeepsThePlaceTheUserChoseAndOnlyStaysInsideTheWorkArea) {
  GtkWidget* widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* window = GTK_WINDOW(widget);
  gtk_window_set_resizable(window, FALSE);
  gtk_window_move(window, 100, 50);
  gtk::fitWindowToScreen(window, {1640, 930}, &twoMonitors);
  gtk_widget_show(widget);
  const Window xid = GDK_WINDOW_XID(gtk_widget_get_window(widget));
  Display* other = XOpenDisplay(nullptr);
  ASSERT_NE(other, nullptr);

  // Opened mostly on the laptop screen: fitted to it.
  EXPECT_EQ(settle(other, xid, {0, 0, 1366, 768}), (Geometry{0, 0, 1366, 768}));

  const struct {
    const char* what;
    int x, y;  // where the user drops the window
    Geometry expected;
  } moves[] = {
      {"onto the large monitor: full size where it was dropped, not centred",
       1400,
       20,
       {1400, 20, 1640, 930}},
      {"back onto the laptop: fitted, inside its work area", 200, 100, {0, 0, 1366, 768}},
      {"onto the large monitor near its corner: pushed back only as far as it grew",
       2000,
       400,
       {1646, 150, 1640, 930}},
  };
  for (const auto& move : moves) {
    XMoveWindow(other, xid, move.x, move.y);
    XSync(other, False);
    EXPECT_EQ(settle(other, xid, move.expected), move.expected) << move.what;
  }

  XCloseDisplay(other);
  gtk_widget_destroy(widget);
}

}  // namespace
}  // namespace kestavo
