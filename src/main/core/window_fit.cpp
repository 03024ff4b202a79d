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

WindowPosition keptInsideWorkArea(WindowPosition at, WindowSize inner, FrameExtents frame,
                                  WorkArea area) {
  if (area.width <= 0 || area.height <= 0) return at;
  auto keep = [](int start, int outer, int areaStart, int areaLength) {
    // Back from the far edge first, then never before the near one.
    return std::max(areaStart, std::min(start, areaStart + areaLength - outer));
  };
  return {keep(at.x, inner.width + frame.left + frame.right, area.x, area.width),
          keep(at.y, inner.height + frame.top + frame.bottom, area.y, area.height)};
}

}  // namespace kestavo
