// A private Xvfb (the test harness's) and a frame-sized pixmap with a GC on it, for the
// benchmarks that time drawing through the X primitives.
#pragma once

#include "tests/harness/harness.h"

#include <X11/Xlib.h>

#include <exception>
#include <memory>
#include <string>

namespace zarn::bench {

struct FrameDisplay {
    std::unique_ptr<zarn::test::XServer> server;
    Display *dpy = nullptr;
    Pixmap pixmap = 0;
    GC gc = nullptr;
    std::string error;   // why there is no display; empty when there is

    FrameDisplay(int width, int height)
    {
        try {
            server = std::make_unique<zarn::test::XServer>();
        } catch (const std::exception &e) {
            error = e.what();
            return;
        }
        dpy = XOpenDisplay(server->display_name().c_str());
        if (!dpy) { error = "cannot open the display " + server->display_name(); return; }
        const int scr = DefaultScreen(dpy);
        pixmap = XCreatePixmap(dpy, RootWindow(dpy, scr), unsigned(width), unsigned(height),
                               unsigned(DefaultDepth(dpy, scr)));
        gc = XCreateGC(dpy, pixmap, 0, nullptr);
    }
    ~FrameDisplay()
    {
        if (dpy) XCloseDisplay(dpy);
    }
    FrameDisplay(const FrameDisplay &) = delete;
    FrameDisplay &operator=(const FrameDisplay &) = delete;
};

}  // namespace zarn::bench
