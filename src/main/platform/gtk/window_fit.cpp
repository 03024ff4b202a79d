#include "platform/gtk/window_fit.h"

#include <utility>

namespace kestavo::gtk {
namespace {

struct FitState {
  WindowSize wanted;
  WindowSize applied;
  WorkAreaOfWindow workAreaOf;
};

WorkArea workAreaOf(GdkMonitor* monitor) {
  if (monitor == nullptr) return {};
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return {area.x, area.y, area.width, area.height};
}

WorkArea monitorWorkArea(GtkWidget* widget) {
  return workAreaOf(gdk_display_get_monitor_at_window(gtk_widget_get_display(widget),
                                                      gtk_widget_get_window(widget)));
}

// GTK centres a new window on the monitor that holds the pointer.
GdkMonitor* openingMonitor(GdkDisplay* display) {
  GdkSeat* seat = gdk_display_get_default_seat(display);
  GdkDevice* pointer = seat != nullptr ? gdk_seat_get_pointer(seat) : nullptr;
  if (pointer != nullptr) {
    int x = 0, y = 0;
    gdk_device_get_position(pointer, nullptr, &x, &y);
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_point(display, x, y)) return monitor;
  }
  if (GdkMonitor* primary = gdk_display_get_primary_monitor(display)) return primary;
  return gdk_display_get_monitor(display, 0);
}

// What the window manager draws around the inner area; nothing before it has framed it.
FrameExtents frameOf(GdkWindow* window) {
  GdkRectangle outer{};
  gdk_window_get_frame_extents(window, &outer);
  int x = 0, y = 0;
  gdk_window_get_origin(window, &x, &y);
  // The size the display has now, as for the two above: GDK's own lags behind while more
  // configure events are on their way, and the difference would count as frame.
  int width = 0, height = 0;
  gdk_window_get_geometry(window, nullptr, nullptr, &width, &height);
  FrameExtents frame{x - outer.x, outer.x + outer.width - (x + width), y - outer.y,
                     outer.y + outer.height - (y + height)};
  if (frame.left < 0 || frame.right < 0 || frame.top < 0 || frame.bottom < 0) return {};
  return frame;
}

void applySize(GtkWindow* window, FitState& state, WindowSize size) {
  state.applied = size;
  gtk_widget_set_size_request(GTK_WIDGET(window), size.width, size.height);
  gtk_window_resize(window, size.width, size.height);
}

gboolean onConfigure(GtkWidget* widget, GdkEvent*, gpointer data) {
  auto* state = static_cast<FitState*>(data);
  GdkWindow* gdkWindow = gtk_widget_get_window(widget);
  if (gdkWindow == nullptr || !gtk_widget_get_mapped(widget)) return FALSE;
  const FrameExtents frame = frameOf(gdkWindow);
  const WorkArea area = state->workAreaOf(widget);
  const WindowSize fitted = fitInnerSize(state->wanted, frame, area);
  if (fitted == state->applied) return FALSE;
  GtkWindow* window = GTK_WINDOW(widget);
  applySize(window, *state, fitted);
  // Where the user (or the window manager) put it, not the monitor's centre.
  GdkRectangle outer{};
  gdk_window_get_frame_extents(gdkWindow, &outer);
  const WindowPosition now{outer.x, outer.y};
  const WindowPosition at = keptInsideWorkArea(now, fitted, frame, area);
  if (!(at == now)) gtk_window_move(window, at.x, at.y);
  return FALSE;
}

}  // namespace

void fitWindowToScreen(GtkWindow* window, WindowSize wanted, WorkAreaOfWindow areaOfWindow) {
  auto* state = new FitState{wanted, {}, areaOfWindow ? std::move(areaOfWindow) : &monitorWorkArea};
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  applySize(window, *state, fitInnerSize(wanted, {}, workAreaOf(openingMonitor(display))));
  g_signal_connect_data(
      window, "configure-event", G_CALLBACK(onConfigure), state,
      [](gpointer data, GClosure*) { delete static_cast<FitState*>(data); },
      static_cast<GConnectFlags>(0));
}

}  // namespace kestavo::gtk
