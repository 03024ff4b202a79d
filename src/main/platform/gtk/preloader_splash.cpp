#include "platform/gtk/preloader_splash.h"

#include "core/preloader_layout.h"
#include "platform/gtk/window_icon.h"

namespace kestavo::gtk {
namespace {

// Longer than the page's frame takes to reach the view after the page saw it begin.
constexpr guint kViewDrawWaitMs = 1000;

struct Splash {
  GdkRGBA background{};
  GdkPixbuf* logo = nullptr;    // as stored
  GdkPixbuf* scaled = nullptr;  // at the size last drawn
  bool ended = false;
  bool handingOver = false;
  gulong viewHandler = 0;
  GtkWidget* view = nullptr;
};

Splash* splashOf(GtkWidget* widget) {
  return static_cast<Splash*>(g_object_get_data(G_OBJECT(widget), "kestavo-splash"));
}

void stopWatchingView(Splash* splash) {
  if (splash->viewHandler != 0 && splash->view != nullptr) {
    g_signal_handler_disconnect(splash->view, splash->viewHandler);
  }
  splash->viewHandler = 0;
  if (splash->view != nullptr) {
    g_object_remove_weak_pointer(G_OBJECT(splash->view),
                                 reinterpret_cast<gpointer*>(&splash->view));
  }
  splash->view = nullptr;
}

void freeSplash(gpointer data) {
  auto* splash = static_cast<Splash*>(data);
  stopWatchingView(splash);
  g_clear_object(&splash->logo);
  g_clear_object(&splash->scaled);
  delete splash;
}

// After the window's own drawing and its child's: over them.
gboolean drawSplash(GtkWidget* widget, cairo_t* cr, gpointer) {
  Splash* splash = splashOf(widget);
  if (splash->ended) return FALSE;
  gdk_cairo_set_source_rgba(cr, &splash->background);
  cairo_paint(cr);
  if (splash->logo != nullptr) {
    const LogoPlace place = preloaderLogoPlace(gtk_widget_get_allocated_width(widget),
                                               gtk_widget_get_allocated_height(widget));
    if (splash->scaled == nullptr || gdk_pixbuf_get_width(splash->scaled) != place.size) {
      g_clear_object(&splash->scaled);
      splash->scaled =
          gdk_pixbuf_scale_simple(splash->logo, place.size, place.size, GDK_INTERP_HYPER);
    }
    if (splash->scaled != nullptr) {
      gdk_cairo_set_source_pixbuf(cr, splash->scaled, place.x, place.y);
      cairo_paint(cr);
    }
  }
  return FALSE;
}

void release(Splash* splash) {
  stopWatchingView(splash);
  g_clear_object(&splash->logo);
  g_clear_object(&splash->scaled);
}

void finish(GtkWidget* window, Splash* splash) {
  splash->ended = true;
  release(splash);
  gtk_widget_queue_draw(window);
}

// The view has just drawn the page's frame into the window's drawing; the splash, drawn after
// the window's children, now stays out of it, so this very frame shows the page.
gboolean endAtViewDraw(GtkWidget*, cairo_t*, gpointer window) {
  Splash* splash = splashOf(static_cast<GtkWidget*>(window));
  if (splash == nullptr || splash->ended) return FALSE;
  splash->ended = true;
  // The rest not inside the drawing. Should the view have drawn only a part of the window, the
  // splash's pixels elsewhere go with one more drawing of the whole.
  g_idle_add_full(
      G_PRIORITY_HIGH_IDLE,
      [](gpointer data) -> gboolean {
        auto* w = static_cast<GtkWidget*>(data);
        if (Splash* s = splashOf(w); s != nullptr) {
          release(s);
          gtk_widget_queue_draw(w);
        }
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window), g_object_unref);
  return FALSE;
}

}  // namespace

void drawPreloaderOn(GtkWidget* window, const GdkRGBA& background) {
  auto* splash = new Splash;
  splash->background = background;
  g_object_set_data_full(G_OBJECT(window), "kestavo-splash", splash, freeSplash);
  g_signal_connect_after(window, "draw", G_CALLBACK(drawSplash), nullptr);
}

PreloaderLogo preparePreloaderLogo(const std::vector<std::uint8_t>& png, int width, int height) {
  PreloaderLogo logo;
  logo.original = decodePng(png);
  if (logo.original == nullptr) return logo;
  const LogoPlace place = preloaderLogoPlace(width, height);
  logo.scaled = gdk_pixbuf_scale_simple(logo.original, place.size, place.size, GDK_INTERP_HYPER);
  return logo;
}

void givePreloaderLogo(GtkWidget* window, PreloaderLogo logo) {
  Splash* splash = splashOf(window);
  if (splash == nullptr || splash->ended) {
    g_clear_object(&logo.original);
    g_clear_object(&logo.scaled);
    return;
  }
  splash->logo = logo.original;
  splash->scaled = logo.scaled;
}

void handPreloaderOver(GtkWidget* window, GtkWidget* view) {
  Splash* splash = splashOf(window);
  if (splash == nullptr || splash->ended || splash->handingOver) return;
  splash->handingOver = true;
  splash->view = view;
  g_object_add_weak_pointer(G_OBJECT(view), reinterpret_cast<gpointer*>(&splash->view));
  // No drawing asked for here: the page's frame reaches the view a moment after the page saw
  // it begin, and a drawing asked for now would show the view's empty background. The view
  // draws by itself once the frame is there.
  splash->viewHandler = g_signal_connect_after(view, "draw", G_CALLBACK(endAtViewDraw), window);
  // Should that frame have been drawn already, under the splash, and no other follow.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, kViewDrawWaitMs,
      [](gpointer data) -> gboolean {
        Splash* s = splashOf(static_cast<GtkWidget*>(data));
        if (s != nullptr && !s->ended && s->view != nullptr) gtk_widget_queue_draw(s->view);
        return G_SOURCE_REMOVE;
      },
      g_object_ref(window), g_object_unref);
}

void endPreloader(GtkWidget* window) {
  Splash* splash = splashOf(window);
  if (splash != nullptr && !splash->ended) finish(window, splash);
}

void readyPreloaderPaint(GtkWidget* window) {
  GdkWindow* surface = gtk_widget_get_window(window);
  if (surface == nullptr) return;
  // The first drawing surface of a display asks the X server about its drawing extensions, a
  // wait for each answer: asked now, while the server is idle, not behind the map's fill.
  cairo_surface_t* probe = gdk_window_create_similar_surface(surface, CAIRO_CONTENT_COLOR, 1, 1);
  cairo_surface_destroy(probe);
}

void paintPreloaderNow(GtkWidget* window) {
  GdkWindow* surface = gtk_widget_get_window(window);
  Splash* splash = splashOf(window);
  if (surface == nullptr || splash == nullptr || splash->ended || splash->logo == nullptr) return;
  // Only the logo's box: the X server has filled the rest with the background colour. A
  // drawing of the whole window would first fill a window-sized buffer, which costs the
  // server as much as that fill did again.
  const LogoPlace place = preloaderLogoPlace(gtk_widget_get_allocated_width(window),
                                             gtk_widget_get_allocated_height(window));
  const cairo_rectangle_int_t box{place.x, place.y, place.size, place.size};
  cairo_region_t* region = cairo_region_create_rectangle(&box);
  GdkDrawingContext* context = gdk_window_begin_draw_frame(surface, region);
  drawSplash(window, gdk_drawing_context_get_cairo_context(context), nullptr);
  gdk_window_end_draw_frame(surface, context);
  cairo_region_destroy(region);
  gdk_display_flush(gtk_widget_get_display(window));
}

const char* pagePaintedScript() {
  return R"JS((() => {
  let told = false;
  const tell = () => {
    if (told) return;
    told = true;
    requestAnimationFrame(() => requestAnimationFrame(() => {
      window.webkit.messageHandlers.kestavoPagePainted.postMessage(null);
    }));
  };
  const root = () => document.getElementById('root');
  const observer = new MutationObserver(() => {
    if (root()?.firstChild) {
      observer.disconnect();
      tell();
    }
  });
  observer.observe(document, { childList: true, subtree: true });
  addEventListener('load', () => {
    observer.disconnect();
    tell();
  }, { once: true });
})();)JS";
}

}  // namespace kestavo::gtk
