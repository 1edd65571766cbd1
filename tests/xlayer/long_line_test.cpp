// A line of more points than one request to the server may carry is drawn whole, in pieces;
// sent as one request the same line is refused with BadLength (which stopped the viewer
// starting on an object file holding such a line).
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "mapview/draw_lines.h"

#include <X11/Xlib.h>

#include <vector>

using namespace zarn::test;

namespace {

int errors_seen = 0;
int last_error = 0;
int count_error(Display *, XErrorEvent *e)
{
    ++errors_seen;
    last_error = e->error_code;
    return 0;
}

TEST(LongLine, DrawnInPiecesOfTheServersRequestSize)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Display *dpy = XOpenDisplay(x.display_name().c_str());
    ASSERT_NE(dpy, nullptr);
    const int screen = DefaultScreen(dpy);
    XSetWindowAttributes attrs{};
    attrs.background_pixel = BlackPixel(dpy, screen);
    attrs.override_redirect = True;
    const Window w = XCreateWindow(dpy, RootWindow(dpy, screen), 0, 0, 200, 200, 0, CopyFromParent,
                                   InputOutput, CopyFromParent, CWBackPixel | CWOverrideRedirect, &attrs);
    XMapWindow(dpy, w);
    XSync(dpy, False);
    GC gc = XCreateGC(dpy, w, 0, nullptr);
    XSetForeground(dpy, gc, WhitePixel(dpy, screen));

    // Back and forth along row 10, then down column 150 at the very end: that last part
    // shows only when every piece was drawn.
    const long n = MaxPolylinePoints(dpy) + 1000;
    std::vector<XPoint> points(static_cast<size_t>(n));
    for (long i = 0; i < n - 1; ++i) points[size_t(i)] = {short(10 + (i % 2) * 100), 10};
    points[size_t(n - 2)] = {150, 10};
    points[size_t(n - 1)] = {150, 190};
    auto old = XSetErrorHandler(count_error);

    XDrawLines(dpy, w, gc, points.data(), static_cast<int>(n), CoordModeOrigin);
    XSync(dpy, False);
    EXPECT_EQ(errors_seen, 1) << "the fixture is not too long for one request";
    EXPECT_EQ(last_error, BadLength);

    errors_seen = 0;
    XClearWindow(dpy, w);
    DrawLinesInPieces(dpy, w, gc, points.data(), static_cast<int>(n));
    XSync(dpy, False);
    EXPECT_EQ(errors_seen, 0);
    XSetErrorHandler(old);
    const Image shot = x.capture({0, 0, 200, 200});
    EXPECT_EQ(shot.at(150, 180), (Rgb{255, 255, 255})) << "the last piece is missing";
    EXPECT_EQ(shot.at(60, 10), (Rgb{255, 255, 255}));
    XFreeGC(dpy, gc);
    XCloseDisplay(dpy);
}

}  // namespace
