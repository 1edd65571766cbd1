#include "mapview/draw_lines.h"

#include <algorithm>

long MaxPolylinePoints(Display *dpy)
{
    long words = XExtendedMaxRequestSize(dpy);
    if (words <= 0) words = XMaxRequestSize(dpy);
    // The request's own header takes three words, and a big request one more for its
    // length; each point one.
    return std::max(2L, words - 4);
}

void DrawLinesInPieces(Display *dpy, Drawable d, GC gc, const XPoint *points, int n)
{
    const long max = MaxPolylinePoints(dpy);
    if (n <= max) {
        XDrawLines(dpy, d, gc, const_cast<XPoint *>(points), n, CoordModeOrigin);
        return;
    }
    for (long start = 0; start < n - 1; start += max - 1) {
        const long count = std::min<long>(max, n - start);
        XDrawLines(dpy, d, gc, const_cast<XPoint *>(points + start), static_cast<int>(count), CoordModeOrigin);
    }
}
