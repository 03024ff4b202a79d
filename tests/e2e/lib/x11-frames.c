/* Times a program's window on the X screen as a person sees it: starts the program,
 * notes when its top-level window is mapped, and on every drawing the X server
 * reports for that window (XDamage) grabs the window's pixels and prints how much of
 * it differs from the background colours. With --click X,Y it then clicks there
 * (XTest, a real pointer press) once the window has settled and times the frames
 * that follow.
 *
 *   x11-frames [--bg RRGGBB[,RRGGBB...]] [--drawn SHARE] [--settle MS] [--timeout MS]
 *              [--click X,Y]... -- PROGRAM ARG...
 *
 * Output, one line per event, times in ms since the program was started (exec):
 *   map T W H            the program's window was mapped, W x H pixels
 *   frame T SHARE HASH X Y W H  a frame unlike the one before: SHARE = share of pixels
 *                        unlike every background colour (0..1), HASH tells frames apart,
 *                        X Y W H the box in which it differs from the one before (the
 *                        first: from the window as it was mapped)
 *   click T X Y          a click was sent (window coordinates)
 *   end T                no frame for --settle ms after a frame with more than
 *                        --drawn SHARE (default 0) was drawn, or --timeout reached
 * The window is kept off-screen as well (Composite), so its pixels are its own even where
 * other windows cover it. The program's process group gets SIGTERM at the end.
 *
 *   x11-frames [--bg ...] --pid PID
 *
 * Watches the window of a program already running instead (times in ms since x11-frames
 * started; "map 0 W H" once found) and takes one action per line on stdin:
 *   click X Y QUIET TAIL WATCH [REGIONS]   moves the pointer to X,Y (window coordinates),
 *                                waits until no frame came for QUIET ms (hover effects),
 *                                presses and releases button 1, then reports the frames until
 *                                none came for TAIL ms, at most WATCH ms
 *   key KEYSYM QUIET TAIL WATCH [REGIONS]  the same with the key, the window given the input focus
 *   quiet QUIET                  waits until no frame came for QUIET ms
 * printing "click T X Y" or "key T KEYSYM" at the press, every frame, "same T" for each
 * drawing that left the window as it was, and "done T" when the action is over. Right before
 * each "frame" or "same" line, "painted X Y W H" gives the box (window pixels) that holds every
 * part of the window the program drew since the one before, whether its pixels changed or
 * not. It ends at the end of its input and leaves the program running.
 * REGIONS (x,y,w,h;x,y,w,h..., window pixels, at most 8) are parts of the window that hold
 * the action's result: "regions H1,H2..." is printed right before the press with a checksum
 * of each as it was, and every frame line ends with " R H1,H2..." as it is in that frame.
 * Before "done", an action with REGIONS tells how far each region still was from its end state
 * (the action's last frame, else the window as it was at the press):
 *   dist press D1,D2...          the window at the press
 *   dist T D1,D2...              each frame after the press, in the order of the frame lines
 * D = the region's largest difference of one colour channel (0..255) in any sample pixel from
 * the same pixel at the end: 0 is the end state itself, 1 or 2 a repaint's anti-aliasing, a
 * character or colour changed tens of levels. "-" in place of the list: the frame was not kept
 * (at most KEPT_BYTES of region samples per action; the first frames are kept).
 * With X11_FRAMES_DUMP=DIR in the environment, the window as it was at each press and every
 * frame after it are written to DIR as images at half size (N-press.ppm, N-T.ppm, N the
 * action's number, T its time), to be looked at when a figure needs explaining.
 */
#define _GNU_SOURCE
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <X11/extensions/Xfixes.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#define MAX_BACKGROUNDS 8
/* Room for the watched regions' samples of one action, the press grab's and every frame's (a
   region the size of a 1640 x 930 window takes 1.5 MB a frame, a benchmark's parts far less). */
#define KEPT_BYTES (64u << 20)

static unsigned long backgrounds[MAX_BACKGROUNDS] = {0x121212};
static int backgroundCount = 1;

static double nowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

static int ignoreErrors(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static long windowPid(Display* d, Window w) {
  Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type;
  int format;
  unsigned long n, after;
  unsigned char* data = NULL;
  long pid = -1;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after,
                         &data) == Success &&
      data) {
    if (n == 1 && format == 32) pid = (long)*(unsigned long*)data;
    XFree(data);
  }
  return pid;
}

static int isBackground(unsigned long p) {
  for (int i = 0; i < backgroundCount; i++) {
    if (p == backgrounds[i]) return 1;
  }
  return 0;
}

/* Share of sampled pixels unlike every background colour, and a checksum of the samples
   (kept in `samples` when given: one of every 2 x 2 pixels). */
static void measure(Display* d, Window win, int w, int h, double* share, uint32_t* hash,
                    uint32_t* samples) {
  XImage* img = XGetImage(d, win, 0, 0, (unsigned)w, (unsigned)h, AllPlanes, ZPixmap);
  *share = 0;
  *hash = 2166136261u;
  if (!img) return;
  long differ = 0, total = 0;
  for (int row = 0; row < h; row += 2) {
    for (int col = 0; col < w; col += 2) {
      unsigned long p = XGetPixel(img, col, row) & 0xffffff;
      total++;
      if (!isBackground(p)) differ++;
      if (samples) samples[total - 1] = (uint32_t)p;
      *hash = (*hash ^ (uint32_t)p) * 16777619u;
    }
  }
  *share = total ? (double)differ / (double)total : 0;
  XDestroyImage(img);
}

static void parseBackgrounds(const char* list) {
  backgroundCount = 0;
  const char* p = list;
  while (*p && backgroundCount < MAX_BACKGROUNDS) {
    char* end;
    backgrounds[backgroundCount++] = strtoul(p, &end, 16);
    if (*end != ',') break;
    p = end + 1;
  }
}

static int findWindow(Display* d, long pid, Window* found, int* x, int* y, int* w, int* h) {
  Window root = XDefaultRootWindow(d), rootRet, parent, *children = NULL;
  unsigned int count = 0;
  int ok = 0;
  XQueryTree(d, root, &rootRet, &parent, &children, &count);
  for (unsigned int i = 0; i < count && !ok; i++) {
    XWindowAttributes a;
    if (windowPid(d, children[i]) != pid) continue;
    if (!XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
    Window dummy;
    XTranslateCoordinates(d, children[i], root, 0, 0, x, y, &dummy);
    *found = children[i];
    *w = a.width;
    *h = a.height;
    ok = 1;
  }
  if (children) XFree(children);
  return ok;
}

struct Watched {
  Display* d;
  const char* dumpDir;
  int action;
  int damageEvent;
  Damage damage;
  Window win;
  int w, h;
  double start, lastFrame;
  uint32_t startServer, lastHash;
  uint32_t *samples, *previous;
  int regionCount;
  int regions[8][4];
  /* What was drawn since the last frame or "same" line: the damage taken in, and its box. */
  XserverRegion parts;
  int painted[4];
  /* From the press to the end of the action: the regions' samples of the press grab and of the
     frames after it, one block after another (the first `keptBlocks`), and every frame's time. */
  int keeping;
  uint32_t* kept;
  size_t keptUsed;
  int keptBlocks, frameCount, frameRoom;
  double* frameTimes;
};

/* Writes a grab's samples (one of every 2 x 2 pixels) as a binary PPM image. */
static void dumpSamples(const struct Watched* s, const uint32_t* samples, const char* name) {
  if (!s->dumpDir) return;
  char path[1024];
  snprintf(path, sizeof path, "%s/%03d-%s.ppm", s->dumpDir, s->action, name);
  FILE* f = fopen(path, "wb");
  if (!f) return;
  int cols = (s->w + 1) / 2, rows = (s->h + 1) / 2;
  fprintf(f, "P6\n%d %d\n255\n", cols, rows);
  for (long i = 0; i < (long)cols * rows; i++) {
    unsigned char rgb[3] = {(unsigned char)(samples[i] >> 16), (unsigned char)(samples[i] >> 8),
                            (unsigned char)samples[i]};
    fwrite(rgb, 1, 3, f);
  }
  fclose(f);
}

/* The samples (columns c0..c1 - 1, rows r0..r1 - 1 of a grab's samples) of watched region i. */
static void regionBounds(const struct Watched* s, int i, int* c0, int* r0, int* c1, int* r1) {
  int cols = (s->w + 1) / 2, rows = (s->h + 1) / 2;
  const int* r = s->regions[i];
  *c0 = r[0] / 2;
  *r0 = r[1] / 2;
  *c1 = (r[0] + r[2] + 1) / 2;
  *r1 = (r[1] + r[3] + 1) / 2;
  if (*c0 < 0) *c0 = 0;
  if (*r0 < 0) *r0 = 0;
  if (*c1 > cols) *c1 = cols;
  if (*r1 > rows) *r1 = rows;
  if (*c1 < *c0) *c1 = *c0;
  if (*r1 < *r0) *r1 = *r0;
}

/* A checksum of each watched region of a grab's samples (one of every 2 x 2 pixels). */
static void printRegions(const struct Watched* s, const uint32_t* samples) {
  int cols = (s->w + 1) / 2;
  for (int i = 0; i < s->regionCount; i++) {
    uint32_t hash = 2166136261u;
    int c0, r0, c1, r1;
    regionBounds(s, i, &c0, &r0, &c1, &r1);
    for (int row = r0; row < r1; row++) {
      for (int col = c0; col < c1; col++) hash = (hash ^ samples[row * cols + col]) * 16777619u;
    }
    printf("%s%08x", i == 0 ? "" : ",", hash);
  }
}

/* How many samples the watched regions hold together. */
static size_t regionSamples(const struct Watched* s) {
  size_t n = 0;
  for (int i = 0; i < s->regionCount; i++) {
    int c0, r0, c1, r1;
    regionBounds(s, i, &c0, &r0, &c1, &r1);
    n += (size_t)(c1 - c0) * (size_t)(r1 - r0);
  }
  return n;
}

/* Keeps the watched regions of a grab's samples as block `index` (0 the press, k the k-th frame
   after it), while there is room and every block before it was kept: the kept blocks are the
   action's first ones. */
static void keepRegions(struct Watched* s, const uint32_t* samples, int index) {
  size_t n = regionSamples(s);
  int cols = (s->w + 1) / 2;
  if (!s->kept) s->kept = malloc(KEPT_BYTES);
  if (!s->kept || s->keptBlocks != index || s->keptUsed + n > KEPT_BYTES / sizeof *s->kept) {
    return;
  }
  for (int i = 0; i < s->regionCount; i++) {
    int c0, r0, c1, r1;
    regionBounds(s, i, &c0, &r0, &c1, &r1);
    for (int row = r0; row < r1; row++) {
      memcpy(s->kept + s->keptUsed, samples + (size_t)row * cols + c0,
             (size_t)(c1 - c0) * sizeof *samples);
      s->keptUsed += (size_t)(c1 - c0);
    }
  }
  s->keptBlocks++;
}

/* Notes a frame after the press (its time, and its regions while there is room). */
static void keepFrame(struct Watched* s, double at, const uint32_t* samples) {
  if (s->frameCount == s->frameRoom) {
    int room = s->frameRoom ? s->frameRoom * 2 : 64;
    double* more = realloc(s->frameTimes, (size_t)room * sizeof *more);
    if (!more) {
      s->keeping = 0;
      return;
    }
    s->frameTimes = more;
    s->frameRoom = room;
  }
  keepRegions(s, samples, s->frameCount + 1);
  s->frameTimes[s->frameCount++] = at;
}

/* The "dist" lines (see above): each kept block's largest channel difference per region from
   `end`, the grab the action ends with. */
static void printDistances(const struct Watched* s, const uint32_t* end) {
  int cols = (s->w + 1) / 2;
  const uint32_t* block = s->kept;
  for (int k = 0; k <= s->frameCount; k++) {
    if (k == 0) {
      printf("dist press");
    } else {
      printf("dist %.1f", s->frameTimes[k - 1]);
    }
    if (k >= s->keptBlocks) {
      printf(" -\n");
      continue;
    }
    for (int i = 0; i < s->regionCount; i++) {
      int c0, r0, c1, r1, most = 0;
      regionBounds(s, i, &c0, &r0, &c1, &r1);
      for (int row = r0; row < r1; row++) {
        for (int col = c0; col < c1; col++) {
          uint32_t a = *block++, b = end[row * cols + col];
          for (int shift = 0; shift < 24; shift += 8) {
            int d = (int)((a >> shift) & 0xff) - (int)((b >> shift) & 0xff);
            if (d < 0) d = -d;
            if (d > most) most = d;
          }
        }
      }
      printf("%s%d", i == 0 ? " " : ",", most);
    }
    printf("\n");
  }
}

/* Reads "x,y,w,h;x,y,w,h..." into the watched regions. */
static void parseRegions(struct Watched* s, const char* text) {
  s->regionCount = 0;
  const char* p = text;
  while (p && *p && s->regionCount < 8) {
    int* r = s->regions[s->regionCount];
    if (sscanf(p, "%d,%d,%d,%d", &r[0], &r[1], &r[2], &r[3]) != 4) break;
    s->regionCount++;
    p = strchr(p, ';');
    if (p) p++;
  }
}

/* The box (x y w h, window pixels) in which the last two grabs differ. */
static void printChangedBox(struct Watched* s) {
  int cols = (s->w + 1) / 2, rows = (s->h + 1) / 2;
  int left = cols, top = rows, right = -1, bottom = -1;
  for (int r = 0; r < rows; r++) {
    for (int c = 0; c < cols; c++) {
      if (s->samples[r * cols + c] == s->previous[r * cols + c]) continue;
      if (c < left) left = c;
      if (c > right) right = c;
      if (r < top) top = r;
      if (r > bottom) bottom = r;
    }
  }
  if (right < 0) {
    printf(" 0 0 0 0");
  } else {
    printf(" %d %d %d %d", left * 2, top * 2, (right - left + 1) * 2, (bottom - top + 1) * 2);
  }
}

/* Takes in what was drawn since the last call, adding it to the box of what is drawn. */
static void takePainted(struct Watched* s) {
  XDamageSubtract(s->d, s->damage, None, s->parts);
  int count = 0;
  XRectangle bounds;
  XRectangle* rects = XFixesFetchRegionAndBounds(s->d, s->parts, &count, &bounds);
  if (rects) XFree(rects);
  if (count == 0 || bounds.width == 0 || bounds.height == 0) return;
  int* p = s->painted;
  if (p[2] == 0) {
    p[0] = bounds.x;
    p[1] = bounds.y;
    p[2] = bounds.width;
    p[3] = bounds.height;
    return;
  }
  int right = p[0] + p[2] > bounds.x + bounds.width ? p[0] + p[2] : bounds.x + bounds.width;
  int bottom = p[1] + p[3] > bounds.y + bounds.height ? p[1] + p[3] : bounds.y + bounds.height;
  if (bounds.x < p[0]) p[0] = bounds.x;
  if (bounds.y < p[1]) p[1] = bounds.y;
  p[2] = right - p[0];
  p[3] = bottom - p[1];
}

/* The "painted" line (see above), and a fresh box for what comes next. */
static void printPainted(struct Watched* s) {
  printf("painted %d %d %d %d\n", s->painted[0], s->painted[1], s->painted[2], s->painted[3]);
  memset(s->painted, 0, sizeof s->painted);
}

/* Reports the window's drawings until `until` (ms since start) or, with quietMs > 0, until no
   drawing came for that long. Drawings reported while nobody was pumping (between two actions)
   are taken in first: quiet means none is waiting either. */
static void pump(struct Watched* s, double until, int quietMs) {
  int fd = ConnectionNumber(s->d);
  for (;;) {
    double t = nowMs();
    if (t - s->start >= until) return;
    if (quietMs > 0 && t - s->lastFrame >= quietMs && !XPending(s->d)) return;
    if (!XPending(s->d)) {
      struct pollfd p = {fd, POLLIN, 0};
      poll(&p, 1, 2);
      continue;
    }
    XEvent ev;
    XNextEvent(s->d, &ev);
    if (ev.type != s->damageEvent + XDamageNotify) continue;
    const XDamageNotifyEvent* notify = (const XDamageNotifyEvent*)&ev;
    double drawnAt = (double)(uint32_t)(notify->timestamp - s->startServer);
    /* The grab shows what was drawn up to it, not only up to the first drawing reported: the
       drawings already done are taken in first, so the frame is timed to the last of them (a
       few rounds at most, so an animation does not merge into one frame). */
    for (int round = 0; round < 4; round++) {
      takePainted(s);
      XSync(s->d, False);
      XEvent more;
      int drawnMore = 0;
      while (XCheckTypedEvent(s->d, s->damageEvent + XDamageNotify, &more)) {
        const XDamageNotifyEvent* later = (const XDamageNotifyEvent*)&more;
        drawnAt = (double)(uint32_t)(later->timestamp - s->startServer);
        drawnMore = 1;
      }
      if (!drawnMore) break;
    }
    double share;
    uint32_t hash;
    measure(s->d, s->win, s->w, s->h, &share, &hash, s->samples);
    s->lastFrame = nowMs();
    double at = drawnAt < s->lastFrame - s->start + 1 ? drawnAt : s->lastFrame - s->start;
    printPainted(s);
    if (hash == s->lastHash) {
      printf("same %.1f\n", at);
      continue;
    }
    s->lastHash = hash;
    printf("frame %.1f %.4f %08x", at, share, hash);
    printChangedBox(s);
    if (s->regionCount > 0) {
      printf(" R ");
      printRegions(s, s->samples);
    }
    printf("\n");
    if (s->keeping) keepFrame(s, at, s->samples);
    if (s->dumpDir) {
      char name[32];
      snprintf(name, sizeof name, "%06.1f", at);
      dumpSamples(s, s->samples, name);
    }
    uint32_t* keep = s->previous;
    s->previous = s->samples;
    s->samples = keep;
  }
}

/* The watched regions as the last grab before a press shows them (the grab is kept in
   `previous` once reported). */
static void announceRegions(struct Watched* s) {
  s->action++;
  dumpSamples(s, s->previous, "press");
  if (s->regionCount == 0) return;
  printf("regions ");
  printRegions(s, s->previous);
  printf("\n");
  s->keeping = 1;
  s->keptUsed = 0;
  s->keptBlocks = 0;
  s->frameCount = 0;
  keepRegions(s, s->previous, 0);
}

/* The window of a running program, driven by the actions on stdin (see above). */
static int watchRunning(Display* d, int damageEvent, long pid) {
  struct Watched s = {0};
  s.d = d;
  s.dumpDir = getenv("X11_FRAMES_DUMP");
  s.damageEvent = damageEvent;
  s.damage = None;
  s.win = None;
  int wx, wy;
  if (!findWindow(d, pid, &s.win, &wx, &wy, &s.w, &s.h)) {
    fprintf(stderr, "no window of %ld\n", pid);
    return 2;
  }
  s.start = nowMs();
  s.startServer = (uint32_t)(uint64_t)s.start;
  XCompositeRedirectWindow(d, s.win, CompositeRedirectAutomatic);
  s.damage = XDamageCreate(d, s.win, XDamageReportNonEmpty);
  int fixesMajor = 2, fixesMinor = 0;
  XFixesQueryVersion(d, &fixesMajor, &fixesMinor);
  s.parts = XFixesCreateRegion(d, NULL, 0);
  setvbuf(stdout, NULL, _IOLBF, 0);
  printf("map 0.0 %d %d\n", s.w, s.h);
  double share;
  size_t count = (size_t)((s.w + 1) / 2) * (size_t)((s.h + 1) / 2);
  s.samples = calloc(count, sizeof *s.samples);
  s.previous = calloc(count, sizeof *s.previous);
  if (!s.samples || !s.previous) return 3;
  measure(d, s.win, s.w, s.h, &share, &s.lastHash, s.previous);
  s.lastFrame = nowMs();
  char line[256];
  while (fgets(line, sizeof line, stdin)) {
    char what[16], arg[64], regions[512] = "";
    int x, y, quiet, tail = 0, watch = 0;
    if (sscanf(line, "click %d %d %d %d %d %511s", &x, &y, &quiet, &tail, &watch, regions) >= 5) {
      parseRegions(&s, regions);
      XTestFakeMotionEvent(d, -1, wx + x, wy + y, 0);
      XFlush(d);
      pump(&s, nowMs() - s.start + 5000, quiet);
      announceRegions(&s);
      XTestFakeButtonEvent(d, 1, True, 0);
      XTestFakeButtonEvent(d, 1, False, 0);
      XFlush(d);
      printf("click %.1f %d %d\n", nowMs() - s.start, x, y);
    } else if (sscanf(line, "key %63s %d %d %d %511s", arg, &quiet, &tail, &watch, regions) >= 4) {
      parseRegions(&s, regions);
      KeyCode code = XKeysymToKeycode(d, XStringToKeysym(arg));
      if (code == 0) {
        fprintf(stderr, "unknown key %s\n", arg);
        return 64;
      }
      XSetInputFocus(d, s.win, RevertToParent, CurrentTime);
      XSync(d, False);
      pump(&s, nowMs() - s.start + 5000, quiet);
      announceRegions(&s);
      XTestFakeKeyEvent(d, code, True, 0);
      XTestFakeKeyEvent(d, code, False, 0);
      XFlush(d);
      printf("key %.1f %s\n", nowMs() - s.start, arg);
    } else if (sscanf(line, "%15s %d", what, &quiet) == 2 && strcmp(what, "quiet") == 0) {
      s.regionCount = 0;
      pump(&s, nowMs() - s.start + 5000, quiet);
    } else {
      fprintf(stderr, "unknown action %s", line);
      return 64;
    }
    if (watch > 0) {
      s.lastFrame = nowMs();
      pump(&s, nowMs() - s.start + watch, tail);
    }
    if (s.keeping) {
      /* The last frame's grab is kept in `previous` (else it still holds the press grab). */
      printDistances(&s, s.previous);
      s.keeping = 0;
    }
    printf("done %.1f\n", nowMs() - s.start);
  }
  XDamageDestroy(d, s.damage);
  XFixesDestroyRegion(d, s.parts);
  XCloseDisplay(d);
  free(s.samples);
  free(s.previous);
  free(s.kept);
  free(s.frameTimes);
  return 0;
}

int main(int argc, char** argv) {
  int settleMs = 1500, timeoutMs = 20000;
  double drawnShare = 0;
  int clicks[16][2], clickCount = 0;
  long runningPid = 0;
  int i = 1;
  for (; i < argc && strcmp(argv[i], "--") != 0; i++) {
    if (strcmp(argv[i], "--bg") == 0 && i + 1 < argc) {
      parseBackgrounds(argv[++i]);
    } else if (strcmp(argv[i], "--drawn") == 0 && i + 1 < argc) {
      drawnShare = atof(argv[++i]);
    } else if (strcmp(argv[i], "--settle") == 0 && i + 1 < argc) {
      settleMs = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--timeout") == 0 && i + 1 < argc) {
      timeoutMs = atoi(argv[++i]);
    } else if (strcmp(argv[i], "--pid") == 0 && i + 1 < argc) {
      runningPid = strtol(argv[++i], NULL, 10);
    } else if (strcmp(argv[i], "--click") == 0 && i + 1 < argc && clickCount < 16) {
      if (sscanf(argv[++i], "%d,%d", &clicks[clickCount][0], &clicks[clickCount][1]) == 2) {
        clickCount++;
      }
    }
  }
  if (i + 1 >= argc && runningPid <= 0) {
    fprintf(stderr,
            "usage: %s [--bg RRGGBB[,RRGGBB...]] [--drawn SHARE] [--settle MS] [--timeout MS]"
            " [--click X,Y]"
            " -- PROGRAM ARG...\n"
            "       %s [--bg RRGGBB[,RRGGBB...]] --pid PID\n",
            argv[0], argv[0]);
    return 64;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "cannot open display\n");
    return 3;
  }
  XSetErrorHandler(ignoreErrors);
  int damageEvent, damageError;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
    fprintf(stderr, "no XDamage\n");
    return 3;
  }
  if (runningPid > 0) return watchRunning(d, damageEvent, runningPid);
  char** command = argv + i + 1;
  Window root = XDefaultRootWindow(d);
  XSelectInput(d, root, SubstructureNotifyMask);
  Damage damage = None;
  XSync(d, False);

  double start = nowMs();
  const uint32_t startServer = (uint32_t)(uint64_t)start;
  pid_t child = fork();
  if (child == 0) {
    setpgid(0, 0);
    execvp(command[0], command);
    _exit(127);
  }
  setpgid(child, child);

  Window win = None;
  int wx = 0, wy = 0, ww = 0, wh = 0;
  double lastFrame = -1, deadline = start + timeoutMs;
  int nextClick = 0, drawn = 0;
  uint32_t lastHash = 0;
  /* Only the sample buffers and the size: for the changed boxes. */
  struct Watched watched = {0};
  watched.d = d;
  watched.damageEvent = damageEvent;
  watched.damage = None;
  watched.win = None;
  int fd = ConnectionNumber(d);
  setvbuf(stdout, NULL, _IOLBF, 0);
  for (;;) {
    double t = nowMs();
    if (t >= deadline) break;
    if (drawn && t - lastFrame >= settleMs) {
      if (nextClick >= clickCount) break;
      /* Settled: the next click, a real pointer press through the X server. */
      XTestFakeMotionEvent(d, -1, wx + clicks[nextClick][0], wy + clicks[nextClick][1], 0);
      XTestFakeButtonEvent(d, 1, True, 0);
      XTestFakeButtonEvent(d, 1, False, 0);
      XFlush(d);
      printf("click %.1f %d %d\n", nowMs() - start, clicks[nextClick][0], clicks[nextClick][1]);
      nextClick++;
      lastFrame = nowMs();
      deadline = lastFrame + timeoutMs;
    }
    if (!XPending(d)) {
      struct pollfd p = {fd, POLLIN, 0};
      poll(&p, 1, 5);
      continue;
    }
    XEvent ev;
    XNextEvent(d, &ev);
    if (ev.type == MapNotify && win == None) {
      Window w = ev.xmap.window;
      if (windowPid(d, w) != (long)child) continue;
      XWindowAttributes a;
      if (!XGetWindowAttributes(d, w, &a)) continue;
      Window dummy;
      XTranslateCoordinates(d, w, root, 0, 0, &wx, &wy, &dummy);
      ww = a.width;
      wh = a.height;
      win = w;
      XCompositeRedirectWindow(d, win, CompositeRedirectAutomatic);
      damage = XDamageCreate(d, win, XDamageReportNonEmpty);
      printf("map %.1f %d %d\n", nowMs() - start, ww, wh);
      size_t count = (size_t)((ww + 1) / 2) * (size_t)((wh + 1) / 2);
      watched.w = ww;
      watched.h = wh;
      watched.samples = calloc(count, sizeof *watched.samples);
      watched.previous = calloc(count, sizeof *watched.previous);
      if (!watched.samples || !watched.previous) return 3;
      double share;
      uint32_t hash;
      measure(d, win, ww, wh, &share, &hash, watched.previous);
    } else if (ev.type == damageEvent + XDamageNotify) {
      /* When the server saw the drawing (its clock is this monotonic one, in ms), not when
         this busy client got round to it. */
      const XDamageNotifyEvent* notify = (const XDamageNotifyEvent*)&ev;
      double drawnAt = (double)(uint32_t)(notify->timestamp - startServer);
      XDamageSubtract(d, damage, None, None);
      if (win == None) continue;
      double share;
      uint32_t hash;
      measure(d, win, ww, wh, &share, &hash, watched.samples);
      if (hash == lastHash) continue;
      lastHash = hash;
      lastFrame = nowMs();
      if (share > drawnShare) drawn = 1;
      printf("frame %.1f %.4f %08x", drawnAt < lastFrame - start + 1 ? drawnAt : lastFrame - start,
             share, hash);
      printChangedBox(&watched);
      printf("\n");
      uint32_t* keep = watched.previous;
      watched.previous = watched.samples;
      watched.samples = keep;
    }
  }
  printf("end %.1f\n", nowMs() - start);
  kill(-child, SIGTERM);
  if (damage != None) XDamageDestroy(d, damage);
  XCloseDisplay(d);
  free(watched.samples);
  free(watched.previous);
  return 0;
}
