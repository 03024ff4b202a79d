/* Prints every start-up notification message sent on the X display (what a
 * launcher listens to for its busy cursor), one per line, for SECONDS seconds:
 *
 *   x11-startup-watch SECONDS      e.g. `remove: ID=launcher-1_TIME42`
 *
 * Prints "ready" first, once it listens.
 */
#include <X11/Xlib.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/select.h>
#include <time.h>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s SECONDS\n", argv[0]);
    return 1;
  }
  Display* d = XOpenDisplay(NULL);
  if (!d) {
    fprintf(stderr, "cannot open display\n");
    return 1;
  }
  Atom begin = XInternAtom(d, "_NET_STARTUP_INFO_BEGIN", False);
  Atom more = XInternAtom(d, "_NET_STARTUP_INFO", False);
  XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);
  XSync(d, False);
  printf("ready\n");
  fflush(stdout);

  const time_t end = time(NULL) + atol(argv[1]);
  char message[4096];
  size_t length = 0;
  while (time(NULL) < end) {
    if (XPending(d) == 0) {
      fd_set fds;
      FD_ZERO(&fds);
      FD_SET(ConnectionNumber(d), &fds);
      struct timeval wait = {0, 100000};
      select(ConnectionNumber(d) + 1, &fds, NULL, NULL, &wait);
      continue;
    }
    XEvent e;
    XNextEvent(d, &e);
    if (e.type != ClientMessage || e.xclient.format != 8) continue;
    if (e.xclient.message_type == begin)
      length = 0;
    else if (e.xclient.message_type != more)
      continue;
    /* 20 bytes a piece; the message ends at its NUL. */
    for (int i = 0; i < 20; ++i) {
      const char c = e.xclient.data.b[i];
      if (c == '\0') {
        printf("%.*s\n", (int)length, message);
        fflush(stdout);
        length = 0;
        break;
      }
      if (length < sizeof message - 1) message[length++] = c;
    }
  }
  XCloseDisplay(d);
  return 0;
}
