// Drawing services for the overlay owners: symbols, marks, highlight and route lines,
// the cross-hair, and the erase of any polyline from the map pixmap.
#include "shell/app_state.h"
#include "mapview/draw_lines.h"
#include "mapview/current_map.h"
#include "mapview/mapview.h"
#include "profile/profile.h"
#include "profile/settings.h"
#include "resources/builtin_images.h"

namespace {

bool view_ready() { return app.draw_w && XtIsRealized(app.draw_w); }

void copy_masked(Pixmap pm, Pixmap mask, int left, int top, unsigned w, unsigned h)
{
    if (!view_ready() || pm == None) return;
    Display *dpy = XtDisplay(app.draw_w);
    GC gc = mapview_gc.view;
    XSetClipMask(dpy, gc, mask);
    XSetClipOrigin(dpy, gc, left, top);
    XCopyArea(dpy, pm, XtWindow(app.draw_w), gc, 0, 0, w, h, left, top);
    XSetClipMask(dpy, gc, None);
}

// Copy function, width, caps and joins of one overlay stroke.
void stroke_style(Display *dpy, GC gc, int width, int cap, int join)
{
    XSetFunction(dpy, gc, GXcopy);
    XSetLineAttributes(dpy, gc, static_cast<unsigned>(width), LineSolid, cap, join);
}

}  // namespace

void DrawSymbol(int index, int x, int y)
{
    if (index == -1)
        copy_masked(images.waypoint, images.waypoint_mask, x - 4, y - 4, 9, 9);
    else if (index >= 0 && index < kObjectImages)
        copy_masked(images.object[index], images.object_mask[index], x - 7, y - 7, 16, 16);
}

void DrawMark(int kind, int x, int y)
{
    if (kind < 1 || kind > 3) return;
    copy_masked(images.mark[kind - 1], images.mark_mask[kind - 1], x - 7, y - 7, 16, 16);
}

void EraseMark(int x, int y)
{
    CopyViewRect(x - 7, y - 7, 16, 16);
}

void ErasePolyline(Widget w, GC gc, XPoint *points, int n, int width)
{
    if (!w || !XtIsRealized(w) || n < 2) return;
    Display *dpy = XtDisplay(w);
    Window win = XtWindow(w);
    // Projecting caps reach the end pixels of the thin line that is being covered.
    stroke_style(dpy, gc, width, CapProjecting, JoinRound);
    const ViewRect whole{0, 0, app.view_width, app.view_height};
    const ViewRect cover = intersect(whole, PixmapCoverage());
    if (curmap.pixmap != None && cover.w > 0 && cover.h > 0) {
        XRectangle r{static_cast<short>(cover.x), static_cast<short>(cover.y),
                     static_cast<unsigned short>(cover.w), static_cast<unsigned short>(cover.h)};
        XSetFillStyle(dpy, gc, FillTiled);
        XSetTile(dpy, gc, curmap.pixmap);
        XSetTSOrigin(dpy, gc, -PixmapOffsetX(), -PixmapOffsetY());
        XSetClipRectangles(dpy, gc, 0, 0, &r, 1, Unsorted);
        DrawLinesInPieces(dpy, win, gc, points, n);
        XSetClipMask(dpy, gc, None);
        XSetFillStyle(dpy, gc, FillSolid);
    }
    if (curmap.pixmap == None) return;
    ViewRect rest[4];
    const int k = uncovered_parts(whole, cover, rest);
    if (k == 0) return;
    XRectangle rects[4];
    for (int i = 0; i < k; ++i)
        rects[i] = {static_cast<short>(rest[i].x), static_cast<short>(rest[i].y),
                    static_cast<unsigned short>(rest[i].w), static_cast<unsigned short>(rest[i].h)};
    GC bg = mapview_gc.background;
    stroke_style(dpy, bg, width, CapProjecting, JoinRound);
    XSetClipRectangles(dpy, bg, 0, 0, rects, k, Unsorted);
    DrawLinesInPieces(dpy, win, bg, points, n);
    XSetClipMask(dpy, bg, None);
    XSetLineAttributes(dpy, bg, 0, LineSolid, CapButt, JoinMiter);
}

void DrawHighlightLine(Widget w, XPoint *points, int n)
{
    if (!w || !XtIsRealized(w) || n < 1) return;
    Display *dpy = XtDisplay(w);
    GC gc = mapview_gc.overlay;
    stroke_style(dpy, gc, 16, CapRound, JoinRound);
    if (images.checker != None) {
        XSetFillStyle(dpy, gc, FillStippled);
        XSetStipple(dpy, gc, images.checker);
    } else {
        XSetFillStyle(dpy, gc, FillSolid);
    }
    SetGCColor(gc, "red");
    DrawLinesInPieces(dpy, XtWindow(w), gc, points, n);
    XSetFillStyle(dpy, gc, FillSolid);
}

void DrawRouteLine(Widget w, XPoint *points, int n, int draw)
{
    if (!w || !XtIsRealized(w) || n < 1) return;
    Display *dpy = XtDisplay(w);
    GC gc = mapview_gc.overlay;
    if (!draw) {
        ErasePolyline(w, gc, points, n, 8);
        // An 8-pixel line does not reach every pixel of a 9 x 9 symbol; restore the symbols'
        // squares too, so no remnant stays on the map.
        for (int i = 0; i < n; ++i) CopyViewRect(points[i].x - 4, points[i].y - 4, 9, 9);
        return;
    }
    static const char *const kRouteColours[] = {"None", "Black", "White", "Red", "Green", "Blue"};
    int index = ReadSettingInt(settings::kRouteColor, app.profile_path.c_str());
    if (index < 0 || index > 5) index = SettingDefaultInt(settings::kRouteColor);
    stroke_style(dpy, gc, 2, CapRound, JoinRound);
    XSetFillStyle(dpy, gc, FillSolid);
    if (index != 0) {
        SetGCColor(gc, kRouteColours[index]);
        DrawLinesInPieces(dpy, XtWindow(w), gc, points, n);
    }
    for (int i = n - 1; i >= 0; --i) DrawSymbol(-1, points[i].x, points[i].y);
}

void DrawCrossHair(int x, int y)
{
    if (!view_ready()) return;
    Display *dpy = XtDisplay(app.draw_w);
    GC gc = mapview_gc.overlay;
    stroke_style(dpy, gc, 2, CapRound, JoinRound);
    XSetFillStyle(dpy, gc, FillSolid);
    SetGCColor(gc, "red");
    Window win = XtWindow(app.draw_w);
    XDrawLine(dpy, win, gc, 0, y, app.view_width, y);
    XDrawLine(dpy, win, gc, x, 0, x, app.view_height);
}
