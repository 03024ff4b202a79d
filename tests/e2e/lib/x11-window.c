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
 */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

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

int main(int argc, char** argv) {
  int isKey = argc == 4 && strcmp(argv[1], "key") == 0;
  if (argc != 3 && !isKey) {
    fprintf(stderr,
            "usage: %s count|close|size|title|class|icons|focus|focused PID | key PID KEYS\n",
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
  return (strcmp(argv[1], "count") != 0 && found == 0) ? 2 : 0;
}
