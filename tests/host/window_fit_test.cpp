#include "core/window_fit.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kestavo {

void PrintTo(const WindowSize& size, std::ostream* out) {
  *out << size.width << "x" << size.height;
}
void PrintTo(const WindowPosition& at, std::ostream* out) {
  *out << "(" << at.x << ", " << at.y << ")";
}

namespace {

constexpr WindowSize kWanted{1640, 930};
constexpr FrameExtents kNoFrame{};
// A usual window manager's frame: a 37 px title bar and 1 px borders.
constexpr FrameExtents kTitleBar{1, 1, 37, 1};

TEST(FitInnerSize, KeepsTheWantedSizeWhereTheOuterFrameFitsAndShrinksOnlyWhatDoesNot) {
  const struct {
    const char* what;
    FrameExtents frame;
    WorkArea area;
    WindowSize expected;
  } cases[] = {
      {"full HD, no frame", kNoFrame, {0, 0, 1920, 1080}, kWanted},
      {"full HD with a title bar", kTitleBar, {0, 0, 1920, 1080}, kWanted},
      {"exactly the outer size", kTitleBar, {0, 0, 1642, 968}, kWanted},
      {"one pixel short in height", kTitleBar, {0, 0, 1642, 967}, {1640, 929}},
      {"laptop screen without a window manager", kNoFrame, {0, 0, 1366, 768}, {1366, 768}},
      {"laptop screen, panel and title bar", kTitleBar, {0, 27, 1366, 741}, {1364, 703}},
      {"720p", kNoFrame, {0, 0, 1280, 720}, {1280, 720}},
      {"wide but short", kTitleBar, {0, 0, 2560, 800}, {1640, 762}},
      {"narrow but tall", kNoFrame, {0, 0, 1200, 1920}, {1200, 930}},
      {"second monitor's work area", kTitleBar, {1920, 0, 1366, 768}, {1364, 730}},
      {"frame larger than the screen", {10, 10, 500, 10}, {0, 0, 800, 400}, {780, 1}},
      {"no monitor known", kTitleBar, {0, 0, 0, 0}, kWanted},
      {"negative work area", kTitleBar, {0, 0, -5, 768}, kWanted},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fitInnerSize(kWanted, c.frame, c.area), c.expected) << c.what;
  }
}

// The window moved to another monitor takes that monitor's fitted size: its frame stays where
// the user put it, moved only as far as it must to lie inside the work area.
TEST(KeptInsideWorkArea, MovesTheFrameOnlyAsFarAsTheWorkAreaNeeds) {
  constexpr WorkArea kLaptop{0, 0, 1366, 768};
  constexpr WorkArea kLarge{1366, 0, 1920, 1080};  // right of the laptop screen
  constexpr WorkArea kPanelled{1366, 32, 1920, 1048};
  const struct {
    const char* what;
    WindowPosition at;
    WindowSize inner;
    FrameExtents frame;
    WorkArea area;
    WindowPosition expected;
  } cases[] = {
      {"inside: stays, not centred", {1400, 20}, kWanted, kNoFrame, kLarge, {1400, 20}},
      {"inside with its frame", {1400, 20}, kWanted, kTitleBar, kLarge, {1400, 20}},
      {"grown past the right edge", {1700, 100}, kWanted, kNoFrame, kLarge, {1646, 100}},
      {"grown past the bottom edge", {1400, 300}, kWanted, kNoFrame, kLarge, {1400, 150}},
      {"the frame counted at the far edges", {1700, 300}, kWanted, kTitleBar, kLarge, {1644, 112}},
      {"left of the area", {1200, 20}, kWanted, kNoFrame, kLarge, {1366, 20}},
      {"above a top panel", {1500, 0}, kWanted, kTitleBar, kPanelled, {1500, 32}},
      {"exactly the area's size", {100, 50}, {1366, 768}, kNoFrame, kLaptop, {0, 0}},
      {"shrunk onto the laptop, frame counted",
       {30, 10},
       {1364, 703},
       kTitleBar,
       {0, 27, 1366, 741},
       {0, 27}},
      {"larger than the area: top-left inside",
       {500, 300},
       {780, 1},
       {10, 10, 500, 10},
       {0, 0, 800, 400},
       {0, 0}},
      {"no monitor known", {-50, 9000}, kWanted, kTitleBar, {0, 0, 0, 0}, {-50, 9000}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keptInsideWorkArea(c.at, c.inner, c.frame, c.area), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kestavo
