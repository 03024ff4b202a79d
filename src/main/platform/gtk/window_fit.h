// Keeps the main window within its monitor's work area on small screens.
#pragma once

#include <gtk/gtk.h>

#include <functional>

#include "core/window_fit.h"

namespace kestavo::gtk {

// The work area of the monitor that holds most of `window` (shown).
using WorkAreaOfWindow = std::function<WorkArea(GtkWidget* window)>;

// Gives the not yet shown `window` the inner size `wanted`, or the largest that
// fits the work area of the monitor it opens on, as its fixed size. Once the
// window manager has framed it, the frame is counted too; whenever the fitted
// size changes (the frame came, the window went to another monitor), the window
// keeps its place, moved only as far as it takes to stay inside the work area.
// `areaOfWindow` stands in for GDK's monitors (tests lay out their own).
void fitWindowToScreen(GtkWindow* window, WindowSize wanted, WorkAreaOfWindow areaOfWindow = {});

}  // namespace kestavo::gtk
