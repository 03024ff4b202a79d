// The main window's size on screens too small for it.
#pragma once

namespace kestavo {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize& other) const {
    return width == other.width && height == other.height;
  }
};

// What the window manager adds around the inner area (title bar, borders).
struct FrameExtents {
  int left = 0, right = 0, top = 0, bottom = 0;
};

// The part of a monitor windows may use (panels and docks left out).
struct WorkArea {
  int x = 0, y = 0, width = 0, height = 0;
};

struct WindowPosition {
  int x = 0;
  int y = 0;
  bool operator==(const WindowPosition& other) const { return x == other.x && y == other.y; }
};

// The inner size the window opens at: `wanted` where the outer frame (frame
// included) fits the work area; otherwise each dimension that does not fit
// shrinks to what the work area leaves after the frame. A work area that
// reports no room at all (no monitor known) keeps `wanted`.
WindowSize fitInnerSize(WindowSize wanted, FrameExtents frame, WorkArea area);

// Top-left corner of the outer frame of a window of `inner` size with `frame` whose frame now
// starts at `at`: moved only as far as it takes to lie inside the work area, so the place the
// user chose is kept. A frame larger than the area keeps its top-left corner (the title bar)
// inside; an area that reports no room (no monitor known) moves nothing.
WindowPosition keptInsideWorkArea(WindowPosition at, WindowSize inner, FrameExtents frame,
                                  WorkArea area);

}  // namespace kestavo
