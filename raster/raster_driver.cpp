#include "raster/raster_driver.h"

#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/mode.h"
#include "mapview/current_map.h"
#include "mapview/mapview.h"
#include "raster/raster_render.h"
#include "raster/raster_zoom.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <utility>

RasterMapState raster_map;

namespace {

// A failed open clears the map's name before it fails: no map is current then. The view
// keeps its picture, and the commands that would draw the map that is not there only ring
// (its band builder may belong to a map already released).
bool map_is_open() { return !curmap.file.empty(); }

// The origin is kept non-negative.
int32_t clamp_origin(long v) { return static_cast<int32_t>(std::clamp<long>(v, 0, INT32_MAX)); }

// Busy cursor, background, band, refresh: the common body of every drawing.
void render_view(int warp)
{
    Display *dpy = XtDisplay(app.draw_w);
    SetViewCursor(1);
    XFillRectangle(dpy, curmap.pixmap, mapview_gc.background, 0, 0, raster_map.view_width,
                   raster_map.view_height);
    // The busy cursor must show while the band decodes.
    XSync(dpy, False);
    const int32_t zoom = std::max<int32_t>(app.zoom, 1);
    const int32_t rows = raster_band_extent(app.origin_y, zoom, raster_map.height, raster_map.view_height);
    const int32_t cols = raster_band_extent(app.origin_x, zoom, raster_map.width, raster_map.view_width);
    if (rows > 0 && cols > 0 && raster_map.build) {
        if (RasterImagePtr band = raster_map.build(app.origin_y, app.origin_x, zoom, rows, cols))
            raster_render(std::move(band), app.draw_w, curmap.pixmap, 0, 1, cols);
    }
    MapViewRefresh(warp);
    SetViewCursor(0);
}

}  // namespace

int32_t raster_band_extent(int32_t first, int32_t step, int32_t size, int32_t view)
{
    if (first >= size || step < 1 || view <= 0) return 0;
    int32_t inside = (size - first + step - 1) / step;
    return std::min(inside, view);
}

void raster_map_open(BandBuilder build, int32_t width, int32_t height)
{
    raster_map.build = build;
    raster_map.width = width;
    raster_map.height = height;
    raster_map.view_width = raster_map.view_height = 0;
    curmap.width = static_cast<uint16_t>(std::min<int32_t>(width, 65535));
    curmap.height = static_cast<uint16_t>(std::min<int32_t>(height, 65535));
    SetMapBackgroundColour();
}

namespace {

// Makes the view-sized pixmap when there is none or, with `follow_size`, when the drawing
// area's size changed since it was made.
void ensure_pixmap(bool follow_size)
{
    Dimension w = 0, h = 0;
    XtVaGetValues(app.draw_w, XmNwidth, &w, XmNheight, &h, nullptr);
    bool resized = w != raster_map.view_width || h != raster_map.view_height;
    if (curmap.pixmap == None || (follow_size && resized)) {
        Display *dpy = XtDisplay(app.draw_w);
        raster_map.view_width = w;
        raster_map.view_height = h;
        if (curmap.pixmap != None) XFreePixmap(dpy, curmap.pixmap);
        curmap.pixmap = XCreatePixmap(dpy, XtWindow(app.draw_w), std::max<Dimension>(w, 1),
                                      std::max<Dimension>(h, 1),
                                      static_cast<unsigned>(DefaultDepthOfScreen(XtScreen(app.draw_w))));
    }
}

}  // namespace

void raster_map_draw(int warp)
{
    if (!map_is_open()) return;
    ensure_pixmap(true);
    render_view(warp);
}

void raster_map_redraw()
{
    if (!map_is_open()) {
        Bell();
        return;
    }
    raster_map_draw(1);
}

namespace {

void zoom(ZoomStep step)
{
    if (!map_is_open()) {
        Bell();
        return;
    }
    ZoomView v{app.origin_x, app.origin_y, app.zoom};
    if (!raster_zoom_step(step, v, raster_map.view_width, raster_map.view_height, raster_map.width,
                          raster_map.height)) {
        Bell();
        return;
    }
    app.origin_x = clamp_origin(v.origin_x);
    app.origin_y = clamp_origin(v.origin_y);
    app.zoom = static_cast<int16_t>(v.zoom);
    ensure_pixmap(false);
    render_view(0);
}

}  // namespace

void raster_map_zoom_out() { zoom(ZoomStep::out); }
void raster_map_zoom_out4() { zoom(ZoomStep::out4); }
void raster_map_zoom_in() { zoom(ZoomStep::in); }
