/* Finds the top-level X11 windows of a process (by _NET_WM_PID) and, on
 * request, asks them to close the way a window manager's close button does:
 * a WM_PROTOCOLS / WM_DELETE_WINDOW client message.
 *
 *   x11-window count PID         prints how many top-level windows PID has
 *   x11-window close PID         sends WM_DELETE_WINDOW to each; exit 2 if none
 *   x11-window size PID          prints "WIDTHxHEIGHT" of the first one
 *   x11-window title PID         prints the first one's title (UTF-8)
 *   x11-window class PID         prints the first one's X11 class (WM_CLASS's second part)
 *   x11-window icons PID         prints the sizes in the first one's _NET_WM_ICON
 *                                ("16x16 24x24 …"; empty without an icon)
 *   x11-window key PID KEYS      focuses the first one and types the key (XTest),
 *                                e.g. Escape or Return, with modifiers held before
 *                                it when named first: shift+Tab, ctrl+shift+i;
 *                                exit 2 if there is none
 *   x11-window focus PID         gives the first one the input focus
 *   x11-window focused PID       prints 1 when the input focus is in a window of
 *                                PID, else 0
 *   x11-window grab PID          writes the first one's pixels to stdout as a binary PPM
 *                                (P6): its own pixels, also where other windows cover it
 *                                (Composite keeps it off-screen too while it is grabbed)
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xcomposite.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* A window may go away between listing and reading it: that one is skipped. */
static int ignoreVanishedWindow(Display* d, XErrorEvent* e) {
  (void)d;
  (void)e;
  return 0;
}

static long windowPid(Display* d, Window w, Atom pidAtom) {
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

static double nowMs(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* Off-screen, a window covered by others is drawn again whole; its drawings are waited
 * for until none came for 150 ms (at most 2 s), so the grab is what the program shows. */
static int grabWindow(Display* d, Window w, const XWindowAttributes* attrs) {
  int damageEvent, damageError;
  if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
    fprintf(stderr, "no XDamage\n");
    return 3;
  }
  XCompositeRedirectWindow(d, w, CompositeRedirectAutomatic);
  Damage damage = XDamageCreate(d, w, XDamageReportNonEmpty);
  XSync(d, False);
  double start = nowMs(), lastDrawing = start;
  while (nowMs() - lastDrawing < 150 && nowMs() - start < 2000) {
    while (XPending(d)) {
      XEvent ev;
      XNextEvent(d, &ev);
      if (ev.type == damageEvent + XDamageNotify) {
        XDamageSubtract(d, damage, None, None);
        lastDrawing = nowMs();
      }
    }
    struct pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, 20);
  }
  XImage* img =
      XGetImage(d, w, 0, 0, (unsigned)attrs->width, (unsigned)attrs->height, AllPlanes, ZPixmap);
  XDamageDestroy(d, damage);
  if (!img) {
    fprintf(stderr, "cannot read the window's pixels\n");
    return 3;
  }
  printf("P6\n%d %d\n255\n", attrs->width, attrs->height);
  for (int y = 0; y < attrs->height; y++) {
    for (int x = 0; x < attrs->width; x++) {
      unsigned long p = XGetPixel(img, x, y);
      unsigned char rgb[3] = {(unsigned char)((p & img->red_mask) >> 16),
                              (unsigned char)((p & img->green_mask) >> 8),
                              (unsigned char)(p & img->blue_mask)};
      fwrite(rgb, 1, 3, stdout);
    }
  }
  XDestroyImage(img);
  return 0;
}

int main(int argc, char** argv) {
  int isKey = argc == 4 && strcmp(argv[1], "key") == 0;
  if (argc != 3 && !isKey) {
    fprintf(stderr,
            "usage: %s count|close|size|title|class|icons|focus|focused|grab PID | key PID KEYS\n",
            argv[0]);
    return 64;
  }
  long pid = strtol(argv[2], NULL, 10);
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "cannot open display\n");
    return 3;
  }
  XSetErrorHandler(ignoreVanishedWindow);
  Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Window root = XDefaultRootWindow(d), rootRet, parent, *children = NULL;
  if (strcmp(argv[1], "focused") == 0) {
    /* The focus may sit in a child window: climb to the top-level one. */
    Window focus, top;
    int revert;
    XGetInputFocus(d, &focus, &revert);
    top = focus;
    while (focus != None && focus != PointerRoot && focus != root) {
      Window* kids = NULL;
      unsigned int n = 0;
      top = focus;
      if (!XQueryTree(d, focus, &rootRet, &parent, &kids, &n)) break;
      if (kids) XFree(kids);
      focus = parent;
    }
    printf("%d\n",
           top != None && top != PointerRoot && top != root && windowPid(d, top, pidAtom) == pid);
    XCloseDisplay(d);
    return 0;
  }
  unsigned int count = 0, found = 0;
  int status = 0;
  XQueryTree(d, root, &rootRet, &parent, &children, &count);
  for (unsigned int i = 0; i < count; i++) {
    if (windowPid(d, children[i], pidAtom) != pid) continue;
    XWindowAttributes attrs;
    if (!XGetWindowAttributes(d, children[i], &attrs) || attrs.map_state != IsViewable) continue;
    found++;
    if (strcmp(argv[1], "size") == 0 && found == 1) {
      printf("%dx%d\n", attrs.width, attrs.height);
    } else if (strcmp(argv[1], "title") == 0 && found == 1) {
      Atom type;
      int format;
      unsigned long n, after;
      unsigned char* name = NULL;
      Atom netName = XInternAtom(d, "_NET_WM_NAME", False);
      Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
      if (XGetWindowProperty(d, children[i], netName, 0, 1024, False, utf8, &type, &format, &n,
                             &after, &name) == Success &&
          name) {
        printf("%s\n", (char*)name);
        XFree(name);
      } else {
        char* legacy = NULL;
        if (XFetchName(d, children[i], &legacy) && legacy) {
          printf("%s\n", legacy);
          XFree(legacy);
        }
      }
    } else if (strcmp(argv[1], "class") == 0 && found == 1) {
      XClassHint hint = {NULL, NULL};
      if (XGetClassHint(d, children[i], &hint)) {
        printf("%s\n", hint.res_class ? hint.res_class : "");
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
      }
    } else if (strcmp(argv[1], "icons") == 0 && found == 1) {
      Atom type;
      int format;
      unsigned long n = 0, after;
      unsigned char* data = NULL;
      Atom netIcon = XInternAtom(d, "_NET_WM_ICON", False);
      if (XGetWindowProperty(d, children[i], netIcon, 0, 1L << 24, False, XA_CARDINAL, &type,
                             &format, &n, &after, &data) == Success &&
          data && format == 32) {
        /* Xlib hands 32-bit items over as longs: width, height, then the pixels. */
        const unsigned long* items = (const unsigned long*)data;
        for (unsigned long at = 0; at + 2 <= n;) {
          unsigned long w = items[at], h = items[at + 1];
          printf("%s%lux%lu", at ? " " : "", w, h);
          at += 2 + w * h;
        }
        printf("\n");
      }
      if (data) XFree(data);
    } else if (isKey && found == 1) {
      /* "shift+Tab": every name before the last is a modifier held around the key. */
      KeyCode codes[8];
      int n = 0;
      char keys[256];
      snprintf(keys, sizeof keys, "%s", argv[3]);
      for (char* name = strtok(keys, "+"); name != NULL; name = strtok(NULL, "+")) {
        const char* sym = strcmp(name, "shift") == 0  ? "Shift_L"
                          : strcmp(name, "ctrl") == 0 ? "Control_L"
                          : strcmp(name, "alt") == 0  ? "Alt_L"
                                                      : name;
        KeyCode code = XKeysymToKeycode(d, XStringToKeysym(sym));
        if (code == 0 || n == 8) {
          fprintf(stderr, "unknown key %s\n", name);
          return 64;
        }
        codes[n++] = code;
      }
      XRaiseWindow(d, children[i]);
      XSetInputFocus(d, children[i], RevertToParent, CurrentTime);
      XSync(d, False);
      for (int k = 0; k < n; k++) XTestFakeKeyEvent(d, codes[k], True, 0);
      for (int k = n - 1; k >= 0; k--) XTestFakeKeyEvent(d, codes[k], False, 0);
    } else if (strcmp(argv[1], "grab") == 0 && found == 1) {
      status = grabWindow(d, children[i], &attrs);
    } else if (strcmp(argv[1], "focus") == 0 && found == 1) {
      XRaiseWindow(d, children[i]);
      XSetInputFocus(d, children[i], RevertToParent, CurrentTime);
    } else if (strcmp(argv[1], "close") == 0) {
      XEvent ev;
      memset(&ev, 0, sizeof ev);
      ev.xclient.type = ClientMessage;
      ev.xclient.window = children[i];
      ev.xclient.message_type = protocols;
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = (long)deleteWindow;
      ev.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, children[i], False, NoEventMask, &ev);
    }
  }
  if (strcmp(argv[1], "count") == 0) printf("%u\n", found);
  if (children) XFree(children);
  XSync(d, False);
  XCloseDisplay(d);
  if (status != 0) return status;
  return (strcmp(argv[1], "count") != 0 && found == 0) ? 2 : 0;
}
