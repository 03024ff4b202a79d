// Keeps the main window within its monitor's work area on small screens.
#pragma once

#include <gtk/gtk.h>

#include "core/window_fit.h"

namespace kestavo::gtk {

// Gives the realized, not yet shown `window` the inner size `wanted`, or the
// largest that fits the work area of the monitor it opens on, as its fixed
// size. Once the window manager has framed it, the frame is counted too and
// the window is centred again when that makes it smaller.
void fitWindowToScreen(GtkWindow* window, WindowSize wanted);

}  // namespace kestavo::gtk
