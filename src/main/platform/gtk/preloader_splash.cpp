#include "platform/gtk/preloader_splash.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/preloader_layout.h"
#include "platform/gtk/window_icon.h"

namespace kestavo::gtk {
namespace {

// Longer than the page's frame takes to reach the view after the page saw it begin.
constexpr guint kViewDrawWaitMs = 1000;

// The page's spinner: a 4 px ring whose top quarter is drawn in its first accent colour,
// one turn in 1.1 s. The glow: that violet at 35 %.
constexpr double kSpinnerBorder = 4.0;
constexpr gint64 kSpinnerTurnUs = 1100000;
constexpr guchar kAccent[3] = {0x8b, 0x5c, 0xf6};
constexpr double kGlowOpacity = 0.35;

struct Splash {
  GdkRGBA background{};
  GdkPixbuf* logo = nullptr;    // as stored
  GdkPixbuf* scaled = nullptr;  // at the size last drawn
  GdkPixbuf* glow = nullptr;    // of `scaled`
  gint64 spinStart = 0;         // µs, frame clock time of the spinner's first turn
  guint tick = 0;
  bool ended = false;
  bool handingOver = false;
  gulong viewHandler = 0;
  GtkWidget* view = nullptr;
};

// One pass of a box blur of `radius` along the rows or the columns of `size` × `size` values.
void boxBlur(std::vector<float>& values, int size, int radius, bool rows) {
  std::vector<float> line(static_cast<std::size_t>(size));
  const float width = static_cast<float>(2 * radius + 1);
  for (int i = 0; i < size; ++i) {
    auto at = [&](int j) -> float& {
      return values[static_cast<std::size_t>(rows ? i * size + j : j * size + i)];
    };
    float sum = 0;
    for (int j = -radius; j <= radius; ++j) sum += (j >= 0 && j < size) ? at(j) : 0.0f;
    for (int j = 0; j < size; ++j) {
      line[static_cast<std::size_t>(j)] = sum / width;
      const int out = j - radius, in = j + radius + 1;
      if (out >= 0) sum -= at(out);
      if (in < size) sum += at(in);
    }
    for (int j = 0; j < size; ++j) at(j) = line[static_cast<std::size_t>(j)];
  }
}

// The logo's drop shadow: its shape, blurred (three box blurs come close to the Gaussian of
// the page's filter), in the accent colour at the glow's opacity; kLogoGlowReach wider on
// every side than `logo`. GdkPixbuf only: may run on another thread.
GdkPixbuf* makeGlow(GdkPixbuf* logo) {
  if (logo == nullptr || !gdk_pixbuf_get_has_alpha(logo) || gdk_pixbuf_get_n_channels(logo) != 4) {
    return nullptr;
  }
  const int logoSize = gdk_pixbuf_get_width(logo);
  const int size = logoSize + 2 * kLogoGlowReach;
  std::vector<float> alpha(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0.0f);
  const guchar* pixels = gdk_pixbuf_read_pixels(logo);
  const int stride = gdk_pixbuf_get_rowstride(logo);
  for (int y = 0; y < std::min(logoSize, gdk_pixbuf_get_height(logo)); ++y) {
    for (int x = 0; x < logoSize; ++x) {
      alpha[static_cast<std::size_t>((y + kLogoGlowReach) * size + x + kLogoGlowReach)] =
          pixels[y * stride + x * 4 + 3] / 255.0f;
    }
  }
  // Box widths whose three passes give the deviation wanted.
  const double ideal = std::sqrt(12.0 * kLogoGlowDeviation * kLogoGlowDeviation / 3.0 + 1.0);
  const int radius = static_cast<int>(ideal) / 2;
  for (int pass = 0; pass < 3; ++pass) {
    boxBlur(alpha, size, radius, true);
    boxBlur(alpha, size, radius, false);
  }
  GdkPixbuf* glow = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
  if (glow == nullptr) return nullptr;
  guchar* out = gdk_pixbuf_get_pixels(glow);
  const int outStride = gdk_pixbuf_get_rowstride(glow);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      guchar* p = out + y * outStride + x * 4;
      p[0] = kAccent[0];
      p[1] = kAccent[1];
      p[2] = kAccent[2];
      const double a = alpha[static_cast<std::size_t>(y * size + x)] * kGlowOpacity;
      p[3] = static_cast<guchar>(std::lround(std::clamp(a, 0.0, 1.0) * 255.0));
    }
  }
  return glow;
}

// The spinner's arc at `turn` (0..1) of its turn, in its box.
void drawSpinner(cairo_t* cr, const SpinnerPlace& place, double turn) {
  const double centreX = place.x + place.size / 2.0;
  const double centreY = place.y + place.size / 2.0;
  const double radius = place.size / 2.0 - kSpinnerBorder / 2.0;
  const double start = -0.75 * G_PI + turn * 2.0 * G_PI;
  cairo_save(cr);
  cairo_set_source_rgb(cr, kAccent[0] / 255.0, kAccent[1] / 255.0, kAccent[2] / 255.0);
  cairo_set_line_width(cr, kSpinnerBorder);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  cairo_new_path(cr);
  cairo_arc(cr, centreX, centreY, radius, start, start + 0.5 * G_PI);
  cairo_stroke(cr);
  cairo_restore(cr);
}

// How far into its turn the spinner is in the frame being drawn (0 before its first tick).
double spinnerTurn(GtkWidget* widget, const Splash* splash) {
  GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
  if (splash->spinStart == 0 || clock == nullptr) return 0.0;
  const gint64 now = gdk_frame_clock_get_frame_time(clock);
  return static_cast<double>((now - splash->spinStart) % kSpinnerTurnUs) / kSpinnerTurnUs;
}

// The glow's and spinner's boxes together with the logo's: what the drawn pre-loader covers.
cairo_rectangle_int_t preloaderBox(int width, int height) {
  const LogoPlace logo = preloaderLogoPlace(width, height);
  const SpinnerPlace spinner = preloaderSpinnerPlace(width, height);
  const int left = std::min(logo.x - kLogoGlowReach, spinner.x);
  const int top = logo.y - kLogoGlowReach;  // the glow hangs down, never up
  const int right = std::max(logo.x + logo.size + kLogoGlowReach, spinner.x + spinner.size);
  const int bottom =
      std::max(logo.y + logo.size + kLogoGlowReach + kLogoGlowDrop, spinner.y + spinner.size);
  return {left, top, right - left, bottom - top};
}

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
  g_clear_object(&splash->glow);
  delete splash;
}

// After the window's own drawing and its child's: over them.
gboolean drawSplash(GtkWidget* widget, cairo_t* cr, gpointer) {
  Splash* splash = splashOf(widget);
  if (splash->ended) return FALSE;
  gdk_cairo_set_source_rgba(cr, &splash->background);
  cairo_paint(cr);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  if (splash->logo != nullptr) {
    const LogoPlace place = preloaderLogoPlace(width, height);
    if (splash->scaled == nullptr || gdk_pixbuf_get_width(splash->scaled) != place.size) {
      g_clear_object(&splash->scaled);
      g_clear_object(&splash->glow);
      splash->scaled =
          gdk_pixbuf_scale_simple(splash->logo, place.size, place.size, GDK_INTERP_HYPER);
      splash->glow = makeGlow(splash->scaled);
    }
    if (splash->glow != nullptr) {
      gdk_cairo_set_source_pixbuf(cr, splash->glow, place.x - kLogoGlowReach,
                                  place.y - kLogoGlowReach + kLogoGlowDrop);
      cairo_paint(cr);
    }
    if (splash->scaled != nullptr) {
      gdk_cairo_set_source_pixbuf(cr, splash->scaled, place.x, place.y);
      cairo_paint(cr);
    }
  }
  drawSpinner(cr, preloaderSpinnerPlace(width, height), spinnerTurn(widget, splash));
  return FALSE;
}

// Each frame, the spinner's box drawn again at its next angle.
gboolean turnSpinner(GtkWidget* widget, GdkFrameClock* clock, gpointer) {
  Splash* splash = splashOf(widget);
  if (splash == nullptr || splash->ended) return G_SOURCE_REMOVE;
  if (splash->spinStart == 0) splash->spinStart = gdk_frame_clock_get_frame_time(clock);
  const SpinnerPlace place = preloaderSpinnerPlace(gtk_widget_get_allocated_width(widget),
                                                   gtk_widget_get_allocated_height(widget));
  gtk_widget_queue_draw_area(widget, place.x, place.y, place.size, place.size);
  return G_SOURCE_CONTINUE;
}

void release(Splash* splash, GtkWidget* window) {
  stopWatchingView(splash);
  if (splash->tick != 0 && window != nullptr) gtk_widget_remove_tick_callback(window, splash->tick);
  splash->tick = 0;
  g_clear_object(&splash->logo);
  g_clear_object(&splash->scaled);
  g_clear_object(&splash->glow);
}

void finish(GtkWidget* window, Splash* splash) {
  splash->ended = true;
  release(splash, window);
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
          release(s, w);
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
  splash->tick = gtk_widget_add_tick_callback(window, turnSpinner, nullptr, nullptr);
}

PreloaderLogo preparePreloaderLogo(const std::vector<std::uint8_t>& png, int width, int height) {
  PreloaderLogo logo;
  logo.original = decodePng(png);
  if (logo.original == nullptr) return logo;
  const LogoPlace place = preloaderLogoPlace(width, height);
  logo.scaled = gdk_pixbuf_scale_simple(logo.original, place.size, place.size, GDK_INTERP_HYPER);
  logo.glow = makeGlow(logo.scaled);
  return logo;
}

void givePreloaderLogo(GtkWidget* window, PreloaderLogo logo) {
  Splash* splash = splashOf(window);
  if (splash == nullptr || splash->ended) {
    g_clear_object(&logo.original);
    g_clear_object(&logo.scaled);
    g_clear_object(&logo.glow);
    return;
  }
  splash->logo = logo.original;
  splash->scaled = logo.scaled;
  splash->glow = logo.glow;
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
  if (surface == nullptr || splash == nullptr || splash->ended) return;
  // Only the pre-loader's box: the X server has filled the rest with the background colour.
  // A drawing of the whole window would first fill a window-sized buffer, which costs the
  // server as much as that fill did again.
  const cairo_rectangle_int_t box =
      preloaderBox(gtk_widget_get_allocated_width(window), gtk_widget_get_allocated_height(window));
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
