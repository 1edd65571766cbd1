// Map view: GCs, refresh, expose, resize, panning and rectangle zoom.
#include "mapview/mapview.h"
#include "shell/registration_keys.h"
#include <set>
#include <string>

#include "shell/app_state.h"
#include "shell/mode.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/overlays.h"
#include "shell/hook_list.h"
#include "mapview/view_geometry.h"

#include <Xm/DrawingA.h>
#include <Xm/Xm.h>
#include <algorithm>
#include <cstdlib>

CurrentMap curmap;
MapViewGCs mapview_gc;

namespace {

Display *view_display() { return XtDisplay(app.draw_w); }

bool view_ready() { return app.draw_w && XtIsRealized(app.draw_w); }

void pixmap_extent(unsigned &w, unsigned &h)
{
    const bool have = curmap.pixmap != None;
    w = have ? curmap.pixmap_width : 0;
    h = have ? curmap.pixmap_height : 0;
}

void read_widget_size(Dimension &w, Dimension &h)
{
    w = h = 0;
    XtVaGetValues(app.draw_w, XmNwidth, &w, XmNheight, &h, nullptr);
}

}  // namespace

int PixmapOffsetX() { return CurrentMapDriver().whole_image_pixmap ? app.origin_x : 0; }
int PixmapOffsetY() { return CurrentMapDriver().whole_image_pixmap ? app.origin_y : 0; }

ViewRect PixmapCoverage()
{
    unsigned pw, ph;
    pixmap_extent(pw, ph);
    return covered_part(static_cast<int>(pw), static_cast<int>(ph), PixmapOffsetX(),
                        PixmapOffsetY());
}

void CopyViewRect(int x, int y, int w, int h)
{
    if (!view_ready() || w <= 0 || h <= 0) return;
    Display *dpy = view_display();
    Window win = XtWindow(app.draw_w);
    const ViewRect want{x, y, w, h};
    if (curmap.pixmap != None) {
        const ViewRect part = intersect(want, PixmapCoverage());
        if (part.w > 0 && part.h > 0)
            XCopyArea(dpy, curmap.pixmap, win, mapview_gc.view, part.x + PixmapOffsetX(),
                      part.y + PixmapOffsetY(), part.w, part.h, part.x, part.y);
    }
    // Where no map pixel lies (an image smaller than the view) the map background shows.
    if (curmap.pixmap == None) return;
    ViewRect rest[4];
    const int n = uncovered_parts(want, PixmapCoverage(), rest);
    for (int i = 0; i < n; ++i)
        XFillRectangle(dpy, win, mapview_gc.background, rest[i].x, rest[i].y, rest[i].w,
                       rest[i].h);
}

void SetMapBackgroundColour()
{
    if (!app.draw_w || !mapview_gc.background) return;
    Display *dpy = view_display();
    XColor c{};
    c.red = 0xD600;
    c.green = 0xE300;
    c.blue = 0xFF00;
    c.flags = DoRed | DoGreen | DoBlue;
    if (alloc_nearest_colour(dpy, DefaultColormapOfScreen(XtScreen(app.draw_w)), &c))
        XSetForeground(dpy, mapview_gc.background, c.pixel);
}

void MapViewCreate(Widget draw_w)
{
    if (!app.draw_w) app.draw_w = draw_w;
    Display *dpy = XtDisplay(draw_w);
    Window root = RootWindowOfScreen(XtScreen(draw_w));
    XGCValues v{};
    v.graphics_exposures = False;  // copies come from pixmaps, never from the window
    const unsigned long mask = GCGraphicsExposures;
    mapview_gc.view = XCreateGC(dpy, root, mask, &v);
    mapview_gc.line = XCreateGC(dpy, root, mask, &v);
    mapview_gc.overlay = XCreateGC(dpy, root, mask, &v);
    mapview_gc.background = XCreateGC(dpy, root, mask, &v);
    mapview_gc.vector = XCreateGC(dpy, root, mask, &v);
    XSetForeground(dpy, mapview_gc.view, LookupColorPixel(draw_w, "Blue1"));
    SetMapBackgroundColour();

    XtAddCallback(draw_w, XmNexposeCallback, MapViewExpose, nullptr);
    XtAddCallback(draw_w, XmNresizeCallback, MapViewResize, nullptr);
    Dimension w, h;
    read_widget_size(w, h);
    app.view_width = w;
    app.view_height = h;
}

namespace {
HookList<void (*)()> &overlays()
{
    static HookList<void (*)()> list;
    return list;
}
}  // namespace

void AddOverlay(int order, void (*redraw)())
{
    // The order number is the overlay's key: two owners at one place would draw in link order.
    static std::set<int> taken;
    if (!taken.insert(order).second)
        RefuseSecondRegistration("overlay", std::to_string(order).c_str());
    overlays().add(order, redraw);
}

void MapViewDrawOverlays() { overlays().run(); }

void RedrawOverlay(int order) { overlays().run_order(order); }

namespace {

// Set while a click in the view re-centres it: only then does the pointer follow the map.
bool click_recentre = false;

// Whether the pointer is over the view now (a re-centre never moves a pointer that the user
// has taken elsewhere).
bool pointer_in_view()
{
    Window root, child;
    int rx, ry, wx, wy;
    unsigned mask;
    if (!XQueryPointer(view_display(), XtWindow(app.draw_w), &root, &child, &rx, &ry, &wx, &wy,
                       &mask))
        return false;
    return wx >= 0 && wy >= 0 && wx < app.view_width && wy < app.view_height;
}

}  // namespace

void MapViewRefresh(int warp)
{
    if (!view_ready()) return;
    const MapDriver &drv = CurrentMapDriver();
    CopyViewRect(0, 0, app.view_width, app.view_height);
    if (warp && click_recentre && drv.origin_view && pointer_in_view()) {
        int dx = app.saved_origin_x - app.origin_x;
        int dy = app.saved_origin_y - app.origin_y;
        if (!drv.whole_image_pixmap && app.zoom > 0) {
            dx /= app.zoom;
            dy /= app.zoom;
        }
        if (dx || dy) XWarpPointer(view_display(), None, None, 0, 0, 0, 0, dx, dy);
    }
    MapViewDrawOverlays();
}

void MapViewExpose(Widget, XtPointer, XtPointer call)
{
    auto *cb = static_cast<XmDrawingAreaCallbackStruct *>(call);
    if (!cb || !cb->event || cb->event->type != Expose) return;
    const XExposeEvent &e = cb->event->xexpose;
    if (curmap.pixmap != None) CopyViewRect(e.x, e.y, e.width, e.height);
    MapViewDrawOverlays();
}

void MapViewResize(Widget, XtPointer, XtPointer)
{
    if (!app.draw_w) return;
    Dimension w, h;
    read_widget_size(w, h);
    const bool grew = w > app.view_width || h > app.view_height;
    app.view_width = w;
    app.view_height = h;
    const MapDriver &drv = CurrentMapDriver();
    if (grew && curmap.pixmap != None && drv.view_grown) drv.view_grown();
}

bool MapViewCenterOn(int x, int y)
{
    const MapDriver &drv = CurrentMapDriver();
    if (drv.origin_view && !curmap.file.empty()) {
        // At the map's edge the clamp may leave the origin where it is (a fix off the chart
        // asks for it on every reply): then the view shows what it shows already, and
        // drawing it again would only send the whole view to the server once more. (With
        // no map open the driver answers the pan itself.)
        const int32_t ox = centred_origin(app.origin_x, x, app.view_width, app.zoom, curmap.width);
        const int32_t oy = centred_origin(app.origin_y, y, app.view_height, app.zoom, curmap.height);
        if (ox == app.origin_x && oy == app.origin_y) return false;
    }
    SetViewCursor(1);
    if (!drv.origin_view) {
        if (drv.pan) drv.pan(x, y);
    } else {
        app.saved_origin_x = app.origin_x;
        app.saved_origin_y = app.origin_y;
        app.origin_x = centred_origin(app.origin_x, x, app.view_width, app.zoom, curmap.width);
        app.origin_y = centred_origin(app.origin_y, y, app.view_height, app.zoom, curmap.height);
        if (drv.redraw) drv.redraw();
    }
    SetViewCursor(0);
    return true;
}

void MapViewCenterOnClick(int x, int y)
{
    click_recentre = true;
    MapViewCenterOn(x, y);
    click_recentre = false;
}

void MapViewZoomToRect(int x1, int y1, int x2, int y2)
{
    if (app.zoom <= 1) return;
    const RectZoom z = zoom_to_rect(x1, y1, x2, y2, app.view_width, app.view_height, app.zoom,
                                    app.origin_x, app.origin_y);
    if (!z.valid) return;
    app.origin_x = z.origin_x;
    app.origin_y = z.origin_y;
    app.zoom = z.zoom;
    const MapDriver &drv = CurrentMapDriver();
    if (drv.draw) drv.draw(0);
}
