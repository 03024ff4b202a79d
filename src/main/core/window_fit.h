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

// Top-left corner of the outer frame that centres a window of `inner` size
// with `frame` on the work area; never above or left of the work area.
WindowPosition centredFramePosition(WindowSize inner, FrameExtents frame, WorkArea area);

}  // namespace kestavo
