// Rubber-band rectangle (rectangle zoom) and line (measuring, drawing, routes). Both are drawn
// on the window and erased from the map pixmap.
#include "shell/app_state.h"
#include "mapview/current_map.h"
#include "mapview/mapview.h"
#include "resources/builtin_images.h"

#include <algorithm>

namespace {

struct RubberRect {
    int left = 0, top = 0, right = 0, bottom = 0, width = 0, height = 0;
    bool shown = false;
};
RubberRect rect;

struct RubberLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool shown = false;
};
RubberLine line;

bool drawable(Widget w) { return w && XtIsRealized(w); }

}  // namespace

void DrawRubberRect(Widget w, int x1, int y1, int x2, int y2)
{
    if (!drawable(w)) return;
    rect.left = std::min(x1, x2);
    rect.top = std::min(y1, y2);
    rect.right = std::max(x1, x2);
    rect.bottom = std::max(y1, y2);
    rect.width = rect.right - rect.left;
    rect.height = rect.bottom - rect.top;
    XDrawRectangle(XtDisplay(w), XtWindow(w), mapview_gc.view, rect.left, rect.top,
                   static_cast<unsigned>(rect.width), static_cast<unsigned>(rect.height));
    rect.shown = true;
}

void EraseRubberRect(Widget)
{
    if (!rect.shown) return;
    CopyViewRect(rect.left, rect.top, rect.width, 1);
    CopyViewRect(rect.left, rect.top, 1, rect.height);
    CopyViewRect(rect.left, rect.bottom, rect.width + 1, 1);
    CopyViewRect(rect.right, rect.top, 1, rect.height);
    rect.shown = false;
}

bool RubberRectShown() { return rect.shown; }

void DrawRubberLine(Widget w, int x1, int y1, int x2, int y2)
{
    if (!drawable(w)) return;
    Display *dpy = XtDisplay(w);
    GC gc = mapview_gc.line;
    XSetFunction(dpy, gc, GXcopy);
    XSetLineAttributes(dpy, gc, 1, LineSolid, CapButt, JoinMiter);
    if (images.rubber_band != None) {
        XSetFillStyle(dpy, gc, FillTiled);
        XSetTile(dpy, gc, images.rubber_band);
        XSetTSOrigin(dpy, gc, 0, 0);
    } else {
        // Without the tile image the band is drawn in the same blue.
        XSetFillStyle(dpy, gc, FillSolid);
        SetGCColor(gc, "Blue1");
    }
    XDrawLine(dpy, XtWindow(w), gc, x1, y1, x2, y2);
    line = {x1, y1, x2, y2, true};
}

void EraseRubberLine(Widget w)
{
    if (!line.shown) return;
    line.shown = false;
    if (!drawable(w)) return;
    XPoint pts[2] = {{static_cast<short>(line.x1), static_cast<short>(line.y1)},
                     {static_cast<short>(line.x2), static_cast<short>(line.y2)}};
    ErasePolyline(w, mapview_gc.line, pts, 2, 2);
}
