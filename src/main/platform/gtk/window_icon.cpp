/*
 * Turns PNG bytes into scaled icons for a window; an unreadable picture passes through as null and
 * leaves the window's icons as they were.
 */
#include "platform/gtk/window_icon.h"

namespace kestavo::gtk {

GdkPixbuf* decodePng(const std::vector<std::uint8_t>& png) {
  if (png.empty()) return nullptr;
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("png", nullptr);
  if (loader == nullptr) return nullptr;
  const bool read = gdk_pixbuf_loader_write(loader, png.data(), png.size(), nullptr);
  // Tells the loader that no more data comes, so a truncated picture may fail only here.
  const bool closed = gdk_pixbuf_loader_close(loader, nullptr);
  GdkPixbuf* picture = read && closed ? gdk_pixbuf_loader_get_pixbuf(loader) : nullptr;
  // The loader owns the picture and would take it along when released below.
  if (picture != nullptr) g_object_ref(picture);
  g_object_unref(loader);
  return picture;
}

GList* logoIcons(const std::vector<std::uint8_t>& png) {
  GdkPixbuf* logo = decodePng(png);
  if (logo == nullptr) return nullptr;
  GList* icons = nullptr;
  for (int size : {16, 24, 32, 48, 64, 256}) {
    GdkPixbuf* icon = gdk_pixbuf_scale_simple(logo, size, size, GDK_INTERP_HYPER);
    // A size that fails is left out, so the list may be shorter.
    if (icon != nullptr) icons = g_list_append(icons, icon);
  }
  g_object_unref(logo);
  return icons;
}

void setWindowIcons(GtkWindow* window, GList* icons) {
  if (icons == nullptr) return;
  gtk_window_set_icon_list(window, icons);
  // GTK holds its own references by now; the caller's list is gone after this.
  g_list_free_full(icons, g_object_unref);
}

}  // namespace kestavo::gtk
