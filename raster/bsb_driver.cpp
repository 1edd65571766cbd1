// The chart map type: bands of the open panel decoded straight into the view's columns, drawn
// and zoomed by the shared raster map driver.
#include "raster/bsb_driver.h"

#include "app/app_state.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "raster/georef_view.h"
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
    return true;
}

namespace {

// Rows first_row + k x step and columns first_col + c x step of the open panel, as 0-based
// palette indices; only the view's columns are decoded.
RasterImage *kap_build_image(int32_t first_row, int32_t first_col, int32_t step, int32_t rows,
                             int32_t cols)
{
    const ChartPanel &panel = kap_current();
    if (!panel.mapping) return nullptr;
    std::vector<KapRgb> palette = kap_panel_palette(panel);
    // A panel without RGB/ records still draws, in black.
    int colours = std::max<int>(1, static_cast<int>(palette.size()));
    RasterImage *img = raster_image_new(cols, rows, colours);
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

bool bsb_open(CurrentMap &)
{
    int32_t width = 0, height = 0, depth = 0;
    if (!kap_read_size(&width, &height, &depth)) return false;
    raster_map_open(kap_build_image, width, height);
    kap_read_refs();
    return true;
}

void bsb_show() { raster_map_draw(0); }
void bsb_grown() { raster_map_draw(0); }

}  // namespace

const MapDriver bsb_map_driver = {
    "bsb",
    /*whole_image_pixmap=*/false,
    /*origin_view=*/true,
    bsb_open,
    bsb_show,
    raster_map_draw,
    raster_map_redraw,
    bsb_grown,
    /*pan=*/nullptr,
    MapViewZoomToRect,
    raster_map_zoom_in,
    raster_map_zoom_out,
    raster_map_zoom_out4,
};
