/* Draws a content card's shadow with the engine (a box with the card's corner radius and box
 * shadow, on a transparent page) and cuts it into a nine-slice image: the four corners as
 * drawn, and between them a two-pixel strip of each edge, where the shadow's profile no longer
 * changes along the edge. Prints the image's size, its slices (top right bottom left, pixels)
 * and how far the shadow reaches outside the box (the border image's outset).
 *
 *   card-shadow RADIUS BOX-SHADOW OUT.png
 */
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

#define BOX_X 100
#define BOX_Y 100
#define BOX_W 600
#define BOX_H 400
#define MID 2

static const char *radius, *shadow, *outPath;
static int status = 1;

static unsigned alphaAt(cairo_surface_t* s, int x, int y) {
  const unsigned char* d = cairo_image_surface_get_data(s);
  return ((const uint32_t*)(d + y * cairo_image_surface_get_stride(s)))[x] >> 24;
}

/* The first and last index along an edge at which the perpendicular profile equals the one
   at the edge's middle: outside that span the corner shapes the shadow. */
static int sameColumn(cairo_surface_t* s, int x, int ref, int y0, int y1) {
  for (int y = y0; y < y1; y++)
    if (alphaAt(s, x, y) != alphaAt(s, ref, y)) return 0;
  return 1;
}
static int sameRow(cairo_surface_t* s, int y, int ref, int x0, int x1) {
  for (int x = x0; x < x1; x++)
    if (alphaAt(s, x, y) != alphaAt(s, x, ref)) return 0;
  return 1;
}

static void snapshotDone(GObject* view, GAsyncResult* res, gpointer d) {
  GError* error = NULL;
  cairo_surface_t* s = webkit_web_view_get_snapshot_finish(WEBKIT_WEB_VIEW(view), res, &error);
  if (!s) {
    fprintf(stderr, "snapshot: %s\n", error->message);
    gtk_main_quit();
    return;
  }
  cairo_surface_flush(s);
  int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
  int top = BOX_Y, bottom = BOX_Y + BOX_H, left = BOX_X, right = BOX_X + BOX_W;
  for (int y = 0; y < BOX_Y; y++) {
    int any = 0;
    for (int x = 0; x < w; x++) any |= alphaAt(s, x, y) != 0;
    if (any) {
      top = y;
      break;
    }
  }
  for (int y = h - 1; y >= BOX_Y + BOX_H; y--) {
    int any = 0;
    for (int x = 0; x < w; x++) any |= alphaAt(s, x, y) != 0;
    if (any) {
      bottom = y + 1;
      break;
    }
  }
  for (int x = 0; x < BOX_X; x++) {
    int any = 0;
    for (int y = 0; y < h; y++) any |= alphaAt(s, x, y) != 0;
    if (any) {
      left = x;
      break;
    }
  }
  for (int x = w - 1; x >= BOX_X + BOX_W; x--) {
    int any = 0;
    for (int y = 0; y < h; y++) any |= alphaAt(s, x, y) != 0;
    if (any) {
      right = x + 1;
      break;
    }
  }
  int midX = BOX_X + BOX_W / 2, midY = BOX_Y + BOX_H / 2;
  /* How far into the box (from each side) the corners shape the edges' profiles. */
  int inTop = 0, inBottom = 0, inLeft = 0, inRight = 0;
  for (int y = BOX_Y; y < midY; y++)
    if (!sameRow(s, y, midY, left, BOX_X) || !sameRow(s, y, midY, BOX_X + BOX_W, right))
      inTop = y - BOX_Y + 1;
  for (int y = BOX_Y + BOX_H - 1; y >= midY; y--)
    if (!sameRow(s, y, midY, left, BOX_X) || !sameRow(s, y, midY, BOX_X + BOX_W, right))
      inBottom = BOX_Y + BOX_H - y;
  for (int x = BOX_X; x < midX; x++)
    if (!sameColumn(s, x, midX, top, BOX_Y) || !sameColumn(s, x, midX, BOX_Y + BOX_H, bottom))
      inLeft = x - BOX_X + 1;
  for (int x = BOX_X + BOX_W - 1; x >= midX; x--)
    if (!sameColumn(s, x, midX, top, BOX_Y) || !sameColumn(s, x, midX, BOX_Y + BOX_H, bottom))
      inRight = BOX_X + BOX_W - x;
  int sliceT = BOX_Y - top + inTop, sliceB = bottom - (BOX_Y + BOX_H) + inBottom;
  int sliceL = BOX_X - left + inLeft, sliceR = right - (BOX_X + BOX_W) + inRight;
  int ow = sliceL + MID + sliceR, oh = sliceT + MID + sliceB;
  cairo_surface_t* out = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ow, oh);
  cairo_t* cr = cairo_create(out);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  /* Source spans for the three columns and rows of the nine slices. */
  int sx[3] = {left, midX, BOX_X + BOX_W - inRight}, sw[3] = {sliceL, MID, sliceR};
  int sy[3] = {top, midY, BOX_Y + BOX_H - inBottom}, sh[3] = {sliceT, MID, sliceB};
  int dx[3] = {0, sliceL, sliceL + MID}, dy[3] = {0, sliceT, sliceT + MID};
  for (int i = 0; i < 3; i++)
    for (int j = 0; j < 3; j++) {
      cairo_save(cr);
      cairo_rectangle(cr, dx[i], dy[j], sw[i], sh[j]);
      cairo_clip(cr);
      cairo_set_source_surface(cr, s, dx[i] - sx[i], dy[j] - sy[j]);
      cairo_paint(cr);
      cairo_restore(cr);
    }
  cairo_destroy(cr);
  if (cairo_surface_write_to_png(out, outPath) == CAIRO_STATUS_SUCCESS) {
    printf("image %dx%d slice %d %d %d %d outset %d %d %d %d\n", ow, oh, sliceT, sliceR, sliceB,
           sliceL, BOX_Y - top, right - (BOX_X + BOX_W), bottom - (BOX_Y + BOX_H), BOX_X - left);
    status = 0;
  }
  cairo_surface_destroy(out);
  cairo_surface_destroy(s);
  gtk_main_quit();
}

static gboolean takeSnapshot(gpointer view) {
  webkit_web_view_get_snapshot(WEBKIT_WEB_VIEW(view), WEBKIT_SNAPSHOT_REGION_VISIBLE,
                               WEBKIT_SNAPSHOT_OPTIONS_TRANSPARENT_BACKGROUND, NULL, snapshotDone,
                               NULL);
  return G_SOURCE_REMOVE;
}

static void loaded(WebKitWebView* view, WebKitLoadEvent e, gpointer d) {
  if (e == WEBKIT_LOAD_FINISHED) g_timeout_add(500, takeSnapshot, view);
}

int main(int argc, char** argv) {
  if (argc != 4) {
    fprintf(stderr, "usage: %s RADIUS BOX-SHADOW OUT.png\n", argv[0]);
    return 64;
  }
  radius = argv[1];
  shadow = argv[2];
  outPath = argv[3];
  if (!gtk_init_check(&argc, &argv)) return 101;
  GtkWidget* win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(win), BOX_X * 2 + BOX_W, BOX_Y * 2 + BOX_H);
  WebKitWebView* view = WEBKIT_WEB_VIEW(webkit_web_view_new());
  GdkRGBA none = {0, 0, 0, 0};
  webkit_web_view_set_background_color(view, &none);
  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
  gtk_widget_show_all(win);
  char* page = g_strdup_printf(
      "<!doctype html><body style=\"margin:0;background:transparent\"><div "
      "style=\"position:absolute;"
      "left:%dpx;top:%dpx;width:%dpx;height:%dpx;border-radius:%s;box-shadow:%s\"></div>",
      BOX_X, BOX_Y, BOX_W, BOX_H, radius, shadow);
  g_signal_connect(view, "load-changed", G_CALLBACK(loaded), NULL);
  webkit_web_view_load_html(view, page, "about:blank");
  gtk_main();
  return status;
}
