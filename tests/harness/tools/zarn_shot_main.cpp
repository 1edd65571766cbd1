// zarn-shot PATH: saves the root window of $DISPLAY as a PNG (used by scripts/run.sh).
#include "tests/harness/harness.h"

#include <X11/Xlib.h>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: zarn-shot PATH\n");
        return 2;
    }
    Display *dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "zarn-shot: cannot open display '%s'\n", XDisplayName(nullptr));
        return 1;
    }
    const int scr = DefaultScreen(dpy);
    zarn::test::Image img = zarn::test::capture_root(
        dpy, {0, 0, DisplayWidth(dpy, scr), DisplayHeight(dpy, scr)});
    XCloseDisplay(dpy);
    if (img.empty() || !img.save_png(argv[1])) {
        std::fprintf(stderr, "zarn-shot: cannot save %s\n", argv[1]);
        return 1;
    }
    return 0;
}
