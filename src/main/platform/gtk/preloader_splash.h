// The page's pre-loader drawn by the host: the window shows the logo with its glow and the
// turning spinner from its first frame, before the web engine has even loaded, until the
// page's first screen is on the window. (The page's own pre-loader could not take over
// earlier: its spinner stands still while the engine runs the application's code.)
#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <vector>

namespace kestavo::gtk {

// Paints `background`, the spinner and, once given, the logo with its glow where
// index.html's pre-loader puts them, over everything `window` shows, until handPreloaderOver.
void drawPreloaderOn(GtkWidget* window, const GdkRGBA& background);

// The logo decoded and scaled for a window `width` × `height` pixels large, with its glow
// (null members when `png` cannot be read). GdkPixbuf only: may run on another thread.
struct PreloaderLogo {
  GdkPixbuf* original = nullptr;
  GdkPixbuf* scaled = nullptr;
  GdkPixbuf* glow = nullptr;
};
PreloaderLogo preparePreloaderLogo(const std::vector<std::uint8_t>& png, int width, int height);

// Hands `logo` (owned from now on) to the drawing; a window of another size scales again.
void givePreloaderLogo(GtkWidget* window, PreloaderLogo logo);

// Readies the realized `window`'s drawing before it is shown, so that paintPreloaderNow
// waits for no answer of the X server.
void readyPreloaderPaint(GtkWidget* window);

// Paints the pre-loader on the shown `window` at once, outside the event loop (the X server fills
// the rest with the window's background): GTK's first drawing of a new window comes a hundred
// ms or more later, after the web engine has loaded. The X server takes it right after the map
// request; should a window manager hold the map back, that first drawing shows the logo instead.
void paintPreloaderNow(GtkWidget* window);

// The page's first screen has been through the engine's compositor (the page saw the frame
// after it begin): the drawn pre-loader goes in the next drawing of `view`, which the frame's
// arrival brings, so the window shows that screen and never the view's empty background.
void handPreloaderOver(GtkWidget* window, GtkWidget* view);

// At once, for a page that will never paint (its load failed, its process ended).
void endPreloader(GtkWidget* window);

// The script, for the bridge's world, that tells the host once the page has painted its
// first screen: the application is in the document (or the page has loaded without it)
// and two frames have been produced since.
const char* pagePaintedScript();

inline constexpr const char* kPagePaintedHandler = "kestavoPagePainted";

}  // namespace kestavo::gtk
