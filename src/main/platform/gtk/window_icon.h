// The window's icon: the program's logo at the usual icon sizes.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

namespace kestavo::gtk {

// Scales the logo `png` to 16, 24, 32, 48, 64 and 256 px and sets them on
// `window`. An unreadable picture leaves the window without an icon.
void setWindowIcon(GtkWindow* window, const std::vector<std::uint8_t>& png);

}  // namespace kestavo::gtk
