#include "raster/raster_driver.h"

#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/mode.h"
#include "mapview/current_map.h"
#include "mapview/mapview.h"
#include "raster/light_mode.h"
#include "raster/raster_render.h"
#include "print/print_job.h"
#include "raster/raster_zoom.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <utility>
#include <vector>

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
    // The busy cursor must show while the band decodes: sent now, the server shows it as it
    // comes, with no round trip to wait for.
    XFlush(dpy);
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
        curmap.pixmap_width = std::max<Dimension>(w, 1);
        curmap.pixmap_height = std::max<Dimension>(h, 1);
        curmap.pixmap = XCreatePixmap(dpy, XtWindow(app.draw_w), curmap.pixmap_width,
                                      curmap.pixmap_height,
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

bool raster_map_print(PrintJob &job)
{
    if (!map_is_open() || !raster_map.build || job.width <= 0 || job.height <= 0) return false;
    const PaperLight paper;
    // What the view shows, built again from the map's own colours; beyond the map's edge the
    // view's background.
    std::vector<uint8_t> rgb(static_cast<size_t>(job.width) * static_cast<size_t>(job.height) * 3);
    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 0xD6, rgb[i + 1] = 0xE3, rgb[i + 2] = 0xFF;
    const int32_t zoom = std::max<int32_t>(app.zoom, 1);
    const int32_t rows = raster_band_extent(app.origin_y, zoom, raster_map.height, job.height);
    const int32_t cols = raster_band_extent(app.origin_x, zoom, raster_map.width, job.width);
    if (rows > 0 && cols > 0) {
        RasterImagePtr band = raster_map.build(app.origin_y, app.origin_x, zoom, rows, cols);
        if (!band) return false;
        const int h = std::min<int>(band->height, job.height), w = std::min<int>(band->width, job.width);
        for (int y = 0; y < h; ++y) {
            uint8_t *dst = &rgb[static_cast<size_t>(y) * job.width * 3];
            for (int x = 0; x < w; ++x, dst += 3) {
                if (band->bytes_per_pixel == 3) {
                    const uint8_t *p = &band->pixels[(static_cast<size_t>(y) * band->width + x) * 3];
                    dst[0] = p[0], dst[1] = p[1], dst[2] = p[2];
                } else {
                    const size_t i = raster_index(*band, x, y);
                    if (i * 3 + 2 < band->palette.size()) {
                        dst[0] = band->palette[i * 3];
                        dst[1] = band->palette[i * 3 + 1];
                        dst[2] = band->palette[i * 3 + 2];
                    } else {
                        dst[0] = dst[1] = dst[2] = 0;
                    }
                }
            }
        }
    }
    print_raster_body(job, rgb.data());
    return true;
}
