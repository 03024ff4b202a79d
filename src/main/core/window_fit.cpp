#include "core/window_fit.h"

#include <algorithm>

namespace kestavo {
namespace {

// Smallest inner dimension handed out, so that a frame wider than the screen
// never asks for a window of zero or negative size.
constexpr int kSmallestInner = 1;

int fitDimension(int wanted, int frame, int available) {
  if (wanted + frame <= available) return wanted;
  return std::max(kSmallestInner, available - frame);
}

}  // namespace

WindowSize fitInnerSize(WindowSize wanted, FrameExtents frame, WorkArea area) {
  if (area.width <= 0 || area.height <= 0) return wanted;
  return {fitDimension(wanted.width, frame.left + frame.right, area.width),
          fitDimension(wanted.height, frame.top + frame.bottom, area.height)};
}

WindowPosition centredFramePosition(WindowSize inner, FrameExtents frame, WorkArea area) {
  const int outerWidth = inner.width + frame.left + frame.right;
  const int outerHeight = inner.height + frame.top + frame.bottom;
  // A frame larger than the work area keeps its title bar on screen.
  return {std::max(area.x, area.x + (area.width - outerWidth) / 2),
          std::max(area.y, area.y + (area.height - outerHeight) / 2)};
}

}  // namespace kestavo
