// The chart map type: bands of the open panel decoded straight into the view's columns, drawn
// and zoomed by the shared raster map driver.
#include "raster/bsb_driver.h"

#include "shell/app_state.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "mapview/overlays.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"
#include "mapview/georef_view.h"
#include "raster/kap.h"
#include "raster/raster_driver.h"

#include <algorithm>
#include <cctype>
#include <cerrno>

bool open_chart_panel(std::string &name, std::string &title)
{
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    errno = 0;
    if (!bsb_open_kap(app.mapdir, name)) return false;
    title = kap_panel_title(kap_current());
    app.zoom = 4;
    return true;
}

namespace {

// Rows first_row + k x step and columns first_col + c x step of the open panel, as 0-based
// palette indices; only the view's columns are decoded.
RasterImagePtr kap_build_image(int32_t first_row, int32_t first_col, int32_t step, int32_t rows,
                               int32_t cols)
{
    const ChartPanel &panel = kap_current();
    if (!panel.mapping) return nullptr;
    std::vector<KapRgb> palette = kap_panel_palette(panel);
    // A panel without RGB/ records still draws, in black.
    int colours = std::max<int>(1, static_cast<int>(palette.size()));
    RasterImagePtr img = raster_image_new(cols, rows, colours);
    if (!img) return nullptr;
    for (size_t i = 0; i < palette.size(); ++i) {
        img->palette[i * 3] = palette[i].red;
        img->palette[i * 3 + 1] = palette[i].green;
        img->palette[i * 3 + 2] = palette[i].blue;
    }
    img->first_row = first_row;
    img->end_row = first_row + rows * step;
    for (int32_t k = 0; k < rows; ++k)
        kap_panel_decode(panel, first_row + k * step, &img->pixels[static_cast<size_t>(k) * cols],
                         cols, first_col, step);
    // Indices beyond the palette (a damaged row) fall back to the first colour.
    if (img->bytes_per_pixel == 1)
        for (auto &v : img->pixels)
            if (v >= colours) v = 0;
    return img;
}

// The REF points of the open panel, fitted; a fit that fails is reported.
void read_chart_refs()
{
    int status = kap_read_refs(kap_current(), georef.fit, georef.cal);
    if (georef.cal.calibrated) RedrawOverlay(kOverlayScaleBar);
    if (status != geofit_ok) error(georef_warning_text(status).c_str(), 0);
}

bool bsb_open(CurrentMap &)
{
    int32_t width = 0, height = 0, depth = 0;
    if (!kap_read_size(&width, &height, &depth)) return false;
    raster_map_open(kap_build_image, width, height);
    read_chart_refs();
    return true;
}

void chart_to_view(double lat, double lon, int32_t *x, int32_t *y)
{
    chart_latlon_to_view(georef.fit, georef.cal, CurrentViewGeometry(), lat, lon, x, y);
}

void chart_to_latlon(int x, int y, double *lat, double *lon)
{
    chart_view_to_latlon(georef.fit, georef.cal, CurrentViewGeometry(), x, y, lat, lon);
}

void bsb_show() { raster_map_draw(0); }
void bsb_grown() { raster_map_draw(0); }

const MapDriver bsb_map_driver = {
    .name = "bsb",
    .whole_image_pixmap = false,
    .origin_view = true,
    .can_calibrate = true,
    // A chart's description is its panel: new points are its REF fit's fallback for this run.
    .calibration_in_description = false,
    .open_named = open_chart_panel,
    .open = bsb_open,
    .show = bsb_show,
    .draw = raster_map_draw,
    .redraw = raster_map_redraw,
    .view_grown = bsb_grown,
    .zoom_to_rect = MapViewZoomToRect,
    .zoom_in = raster_map_zoom_in,
    .zoom_out = raster_map_zoom_out,
    .zoom_out4 = raster_map_zoom_out4,
    .to_view = chart_to_view,
    .to_latlon = chart_to_latlon,
    .print = raster_map_print,
};

}  // namespace

ZARN_REGISTRATION(bsb_registration) { RegisterMapDriver(MAP_BSB, &bsb_map_driver); }
