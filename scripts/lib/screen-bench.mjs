// What the benchmarks that time the X screen share: the reference programs (a plain GTK window
// and a minimal engine window of the app's size and background) and the figures' arithmetic.
// The frames themselves come from tests/e2e/lib/x11-frames.c (recordFrames, WindowWatch).
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

// A plain GTK window of the app's size: what the window-on-screen figures are paired with.
export const PLAIN_WINDOW_C = String.raw`
#include <gtk/gtk.h>
int main(int argc, char **argv) {
  if (!gtk_init_check(&argc, &argv)) return 101;
  GtkWidget *win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(win), "Plain");
  gtk_window_set_default_size(GTK_WINDOW(win), 1366, 768);
  gtk_widget_set_size_request(win, 1640, 930);
  gtk_window_set_resizable(GTK_WINDOW(win), FALSE);
  gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
  g_signal_connect(win, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(win);
  gtk_main();
  return 0;
}
`;

// The engine reference: a page in a window of the app's size and background, nothing else.
// The page is the first argument, else a one-line page. The page's title goes to standard output.
export const ENGINE_WINDOW_C = String.raw`
#include <gtk/gtk.h>
#include <stdio.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char *page =
  "<!doctype html><body style=\"margin:0;background:#121212;color:#eaeaea\">ready</body>";

static void servePage(WebKitURISchemeRequest *request, gpointer d) {
  GInputStream *body = g_memory_input_stream_new_from_data(page, strlen(page), NULL);
  WebKitURISchemeResponse *response = webkit_uri_scheme_response_new(body, strlen(page));
  webkit_uri_scheme_response_set_content_type(response, "text/html");
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(body);
}

// The page's title on standard output: how a page reports figures it timed itself.
static void printTitle(GObject *view, GParamSpec *spec, gpointer d) {
  const char *title = webkit_web_view_get_title(WEBKIT_WEB_VIEW(view));
  if (title != NULL && *title != '\0') {
    printf("title %s\n", title);
    fflush(stdout);
  }
}

int main(int argc, char **argv) {
  if (!gtk_init_check(&argc, &argv)) return 101;
  if (argc > 1) page = argv[1];
  GtkWidget *win = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_widget_set_size_request(win, 1640, 930);
  gtk_window_set_resizable(GTK_WINDOW(win), FALSE);
  gtk_window_set_position(GTK_WINDOW(win), GTK_WIN_POS_CENTER);
  GtkCssProvider *css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, "window { background-color: #121212; }", -1, NULL);
  gtk_style_context_add_provider(gtk_widget_get_style_context(win), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  WebKitWebContext *ctx = webkit_web_context_new();
  webkit_web_context_register_uri_scheme(ctx, "bench", servePage, NULL, NULL);
  WebKitWebView *view = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", ctx, NULL));
  GdkRGBA bg = {0x12 / 255.0, 0x12 / 255.0, 0x12 / 255.0, 1};
  webkit_web_view_set_background_color(view, &bg);
  gtk_container_add(GTK_CONTAINER(win), GTK_WIDGET(view));
  g_signal_connect(view, "notify::title", G_CALLBACK(printTitle), NULL);
  g_signal_connect(win, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_realize(win);
  gdk_window_set_background_rgba(gtk_widget_get_window(win), &bg);
  gtk_widget_show_all(win);
  webkit_web_view_load_uri(view, "bench://page.localhost/");
  gtk_main();
  return 0;
}
`;

// Compiles a C program against GTK (and WebKitGTK with `engine`) into `dir`.
export function compileProgram(dir, name, source, { engine = false } = {}) {
  const src = path.join(dir, `${name}.c`);
  const exe = path.join(dir, name);
  fs.writeFileSync(src, source);
  const packages = engine ? ['webkit2gtk-4.1', 'gtk+-3.0'] : ['gtk+-3.0'];
  const flags = execFileSync('pkg-config', ['--cflags', '--libs', ...packages], { encoding: 'utf8' })
    .trim().split(/\s+/);
  execFileSync('cc', ['-O2', '-Wno-deprecated-declarations', '-o', exe, src, ...flags], { stdio: 'inherit' });
  return exe;
}

export function loadAverage() {
  return os.loadavg().map((x) => x.toFixed(1)).join(' ');
}

export function median(xs) {
  const s = [...xs].sort((a, b) => a - b);
  if (!s.length) return NaN;
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
}

// Median and range of the finite values.
export function stats(xs) {
  const finite = xs.filter(Number.isFinite);
  return finite.length
    ? { median: median(finite), min: Math.min(...finite), max: Math.max(...finite), n: finite.length }
    : { median: NaN, min: NaN, max: NaN, n: 0 };
}

export const fmtMs = (ms) => `${ms.toFixed(1)} ms`;

// A change as a person sees it, from the press: the first frame that changed more than the
// pressed control (`pressed`: {x, y, width, height} with room for its focus ring; its own pressed
// look is not the change), the last frame before the first pause of more than `lateMs`
// ("settled") and the frames painted after that pause (a tail that should not be there: how many,
// with the drawings that left the window as it was, and the box they changed).
export function changeFigures({ at, frames, same }, { lateMs = 500, pressed = null } = {}) {
  const after = frames.filter((f) => f.t >= at - 1);
  const within = (f) => pressed && f.box && f.box[2] > 0 && f.box[0] >= pressed.x && f.box[1] >= pressed.y &&
    f.box[0] + f.box[2] <= pressed.x + pressed.width && f.box[1] + f.box[3] <= pressed.y + pressed.height;
  const shown = after.find((f) => !within(f));
  if (!shown) return { first: NaN, settled: NaN, late: 0, lateDamage: 0, frames: after.length };
  let settled = shown.t;
  for (const f of after.filter((x) => x.t > shown.t)) {
    if (f.t - settled > lateMs) break;
    settled = f.t;
  }
  const lateFrames = after.filter((f) => f.t > settled + lateMs);
  const late = lateFrames.length;
  const lateDamage = late + same.filter((t) => t > settled + lateMs).length;
  return { first: shown.t - at, settled: settled - at, late, lateDamage, lateBox: unionBox(lateFrames), frames: after.length };
}

// How far, in levels of one colour channel (0..255), a watched region may still be from its end
// state and count as there. A repaint under another clip leaves anti-aliased edges 1 or 2 levels
// off (the balance card's rounded corners when the charts are drawn after the month switch);
// text or a colour that changed moves tens of levels. The last frames of a colour fade may fall
// within it: the fade is then at its end to the eye.
export const RESULT_TOLERANCE = 3;

// A change timed to its own result: the watched regions (see WindowWatch.act) hold what the change
// brings about, and each is done at the first frame from which it stays within `tolerance` levels
// of its end state (its largest channel difference from the last frame, `dist`; a frame without
// one counts as there only when its checksum is the end's). The change's time is the latest of
// them, from the press. A region that was already within `tolerance` of its end at the press shows
// no result: NaN, with the count in `unchanged`. With `tolerance` 0 every pixel must be as it ends
// ("strict").
export function resultFigure({ at, frames, regions, pressDist = null }, { tolerance = RESULT_TOLERANCE } = {}) {
  if (!regions) return { result: NaN, unchanged: 0 };
  const after = frames.filter((f) => f.t >= at - 1 && f.regions);
  let latest = -Infinity;
  let unchanged = 0;
  regions.forEach((before, i) => {
    const end = after.length ? after[after.length - 1].regions[i] : before;
    const there = (checksum, dist) => (dist ? dist[i] <= tolerance : checksum === end);
    if (there(before, pressDist)) {
      unchanged += 1;
      return;
    }
    let from = after.length - 1;
    while (from > 0 && there(after[from - 1].regions[i], after[from - 1].dist)) from -= 1;
    latest = Math.max(latest, after[from].t - at);
  });
  return { result: unchanged ? NaN : latest, unchanged };
}

// The box [x, y, w, h] that holds every frame's changed box, or null.
function unionBox(frames) {
  const boxes = frames.map((f) => f.box).filter((b) => b && b[2] > 0);
  if (!boxes.length) return null;
  const left = Math.min(...boxes.map((b) => b[0]));
  const top = Math.min(...boxes.map((b) => b[1]));
  const right = Math.max(...boxes.map((b) => b[0] + b[2]));
  const bottom = Math.max(...boxes.map((b) => b[1] + b[3]));
  return [left, top, right - left, bottom - top];
}
