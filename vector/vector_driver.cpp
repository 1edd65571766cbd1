// The vector map's driver: keeps the vector view, renders the whole map into the view-sized
// pixmap whenever the view changes, and converts between view pixels and positions through
// the vector projection.
#include "mapview/current_map.h"
#include "mapview/georef_view.h"
#include "mapview/map_driver.h"
#include "mapview/map_types.h"
#include "mapview/mapview.h"
#include "mapview/view_pixmap.h"
#include "raster/georef.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "vector/projection.h"
#include "vector/vector_draw.h"
#include "vector/vector_view.h"
#include "print/ps_canvas.h"
#include "vector/x_canvas.h"

#include <Xm/Xm.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

namespace {

struct VectorDriverState {
    CurrentMap *map = nullptr;
    VectorView view;
    std::unique_ptr<VectorMap> context;             // made at the first drawing, kept
    std::unique_ptr<XCanvas> canvas;
    bool drawn = false;                             // the projection holds a drawing's view
};
VectorDriverState vd;

// A file that cannot be opened in the dialog; damage in one that opened on standard error.
void show_drawing_problems(const VectorMap &m)
{
    for (const Failure &f : m.errors) error(f.message.c_str(), f.system_error);
    if (!m.damage.empty()) std::fputs(m.damage.c_str(), stderr);
}

void render()
{
    Display *dpy = XtDisplay(app.draw_w);
    const Pixmap pm = vd.map->pixmap;
    XFillRectangle(dpy, pm, mapview_gc.background, 0, 0, vd.map->pixmap_width, vd.map->pixmap_height);
    if (!vd.context) vd.context = std::make_unique<VectorMap>();
    if (!vd.canvas)
        vd.canvas = std::make_unique<XCanvas>(dpy, pm, DefaultColormapOfScreen(XtScreen(app.draw_w)),
                                              mapview_gc.vector);
    vd.canvas->set_drawable(pm);
    vd.canvas->set_light(CurrentLight());
    VectorMap &m = *vd.context;
    m.data_dir = app.vmapdir;
    m.grid_on = app.res.grids;
    VectorDraw(*vd.canvas, m, static_cast<int>(vd.map->pixmap_width),
               static_cast<int>(vd.map->pixmap_height), vd.view.lat, vd.view.lon,
               vd.view.lon_span, vd.view.lat_span, app.profile_path.c_str());
    show_drawing_problems(m);
    vd.drawn = true;
    // The refresh draws the overlays, the scale bar among them.
    MapViewRefresh(0);
}

// Drawn again as it is (a drawing switch changed).
void vector_draw(int)
{
    if (vd.map && vd.drawn) render();
}

bool is_vector_open() { return app.map_type == MAP_VECTOR && vd.map != nullptr; }

void to_view(double lat, double lon, int32_t *x, int32_t *y)
{
    if (!vd.drawn) return;
    int px, py;
    LatLonToPixel(*vd.context, static_cast<int32_t>(lat * 1000000), static_cast<int32_t>(lon * 1000000), &px, &py);
    *x = static_cast<int16_t>(px);
    *y = static_cast<int16_t>(py);
}

void to_latlon(int x, int y, double *lat, double *lon)
{
    if (vd.drawn) PixelToLatLon(*vd.context, x, y, lat, lon);
}

// The view between two positions, then a rendering (a new pixmap when the view's size changed).
void VectorSetView(double lat1, double lon1, double lat2, double lon2)
{
    ViewFromCorners(vd.view, lat1, lon1, lat2, lon2);
    fit_view_pixmap(*vd.map);
    render();
}

bool vector_open(CurrentMap &map)
{
    // The description's two positions bound the map.
    read_vector_calibration(map.line4.c_str(), map.line5.c_str(), georef.cal);
    vd.map = &map;
    make_view_pixmap(*vd.map);
    SetMapBackgroundColour();
    return true;
}

void show_bounds()
{
    VectorSetView(georef.cal.lat1, georef.cal.lon1, georef.cal.lat2, georef.cal.lon2);
}

void vector_pan(int x, int y)
{
    if (!is_vector_open()) {
        Bell();
        return;
    }
    double lat = vd.view.lat, lon = vd.view.lon;
    to_latlon(x, y, &lat, &lon);
    vd.view.lat = lat;
    vd.view.lon = lon;
    render();
}

void vector_zoom_to_rect(int x1, int y1, int x2, int y2)
{
    if (!is_vector_open()) {
        Bell();
        return;
    }
    if (x1 > x2) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    double lat1 = vd.view.lat, lon1 = vd.view.lon, lat2 = lat1, lon2 = lon1;
    to_latlon(x1, y1, &lat1, &lon1);
    to_latlon(x2, y2, &lat2, &lon2);
    ViewFromRectangle(vd.view, lat1, lon1, lat2, lon2);
    fit_view_pixmap(*vd.map);
    render();
}

void zoom_by(double factor)
{
    if (!is_vector_open()) {
        Bell();
        return;
    }
    SetViewCursor(1);
    ScaleView(vd.view, factor);
    render();
    SetViewCursor(0);
}

void vector_zoom_in() { zoom_by(0.5); }
void vector_zoom_out() { zoom_by(2); }
void vector_zoom_out4() { zoom_by(4); }

// The view drawn again through the PostScript primitives, inside the document's frame.
bool vector_print(PrintJob &job)
{
    if (!is_vector_open() || !vd.drawn || !vd.context) return false;
    ps_write_vector_start(job.out, job.width, job.height, job.paper, job.landscape, job.colour);
    PsCanvas canvas(job);
    if (vd.canvas) {
        const XCanvas &screen = *vd.canvas;
        // Font height as the PostScript size: the em of the printer's fonts is a little
        // smaller than an X font's ascent and descent together.
        canvas.font_pixels[0] = screen.font_pixels(LabelFont::small) * 17 / 20;
        canvas.font_pixels[1] = screen.font_pixels(LabelFont::large) * 17 / 20;
        canvas.screen_width = [&screen](LabelFont f, const char *t, int n) { return screen.text_width(f, t, n); };
    }
    VectorDraw(canvas, *vd.context, job.width, job.height, vd.view.lat, vd.view.lon,
               vd.view.lon_span, vd.view.lat_span, app.profile_path.c_str());
    show_drawing_problems(*vd.context);
    ps_write_vector_end(job.out, job.width, job.height);
    return true;
}

const MapDriver vector_map_driver = {
    .name = "vector",
    .whole_image_pixmap = false,
    .origin_view = false,
    .can_calibrate = false,
    .calibration_in_description = false,
    .open = vector_open,
    .show = show_bounds,
    .draw = vector_draw,
    .view_grown = show_bounds,
    .pan = vector_pan,
    .zoom_to_rect = vector_zoom_to_rect,
    .zoom_in = vector_zoom_in,
    .zoom_out = vector_zoom_out,
    .zoom_out4 = vector_zoom_out4,
    .to_view = to_view,
    .to_latlon = to_latlon,
    .print = vector_print,
};

}  // namespace

ZARN_REGISTRATION(vector_registration) { RegisterMapDriver(MAP_VECTOR, &vector_map_driver); }
