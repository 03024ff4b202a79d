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

TEST(CentredFramePosition, CentresTheOuterFrameOnTheWorkArea) {
  const struct {
    const char* what;
    WindowSize inner;
    FrameExtents frame;
    WorkArea area;
    WindowPosition expected;
  } cases[] = {
      {"full HD, no frame", kWanted, kNoFrame, {0, 0, 1920, 1080}, {140, 75}},
      {"frame counted", {1364, 703}, kTitleBar, {0, 27, 1366, 741}, {0, 27}},
      {"second monitor", {1000, 600}, kNoFrame, {1920, 100, 1366, 768}, {2103, 184}},
      {"larger than the work area", {780, 1}, {10, 10, 500, 10}, {0, 0, 800, 400}, {0, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(centredFramePosition(c.inner, c.frame, c.area), c.expected) << c.what;
  }
}

}  // namespace
}  // namespace kestavo
