// The window's icon: the program's logo at the usual icon sizes.
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

namespace kestavo::gtk {

// The picture in `png` (a reference the caller owns), or null when it cannot be
// read. Uses GdkPixbuf only, so it may run off the main thread.
GdkPixbuf* decodePng(const std::vector<std::uint8_t>& png);

// The logo `png` scaled to 16, 24, 32, 48, 64 and 256 px (a list of GdkPixbuf
// the caller owns), or null when the picture cannot be read. Uses GdkPixbuf
// only, so it may run off the main thread.
GList* logoIcons(const std::vector<std::uint8_t>& png);

// Sets `icons` (from logoIcons; may be null) on `window` and frees them.
void setWindowIcons(GtkWindow* window, GList* icons);

}  // namespace kestavo::gtk
