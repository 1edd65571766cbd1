// The GeoTIFF map type: bands of TIFF rows at the view's zoom, cut to the view's columns and
// drawn and zoomed by the shared raster map driver. Positions come from the description's
// two calibration points.
#include "shell/app_state.h"
#include "shell/messages.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/map_open.h"
#include "mapview/mapview.h"
#include "mapview/georef_view.h"
#include "raster/geotiff.h"
#include "raster/geotiff_keyed_driver.h"
#include "raster/tiff_pyramid.h"
#include "mapview/map_catalogue.h"
#include "raster/light_mode.h"
#include "raster/raster_driver.h"
#include "shell/lifecycle.h"

#include <cerrno>
#include <algorithm>
#include <cstring>
#include <string>

namespace {

// TIFF strips hold whole rows, so each band row is decoded whole and then cut to the view's
// columns, every step-th one.

// The GeoTIFF the view shows; the core reader keeps none of its own.
GeoTiff shown;

const GeoTiff &geotiff_current() { return shown; }

bool geotiff_reopen_current(std::string *message)
{
    const std::string path = shown.identity.path;
    geotiff_close(shown);
    if (path.empty()) {
        if (message) *message = "Error opening input file.";
        return false;
    }
    Result<void> opened = geotiff_open(shown, path);
    if (!opened && message) *message = opened.failure().Text();
    return opened.ok();
}

void geotiff_release() { geotiff_close(shown); }

// Said once per opening: the file is damaged and shown as far as it goes.
bool damage_told = false;

// Before a drawing reads the file: one replaced or cut while it was shown is opened again;
// if it keeps its size the drawing goes on from it, else the map is opened anew. False when
// nothing is to be drawn now.
bool geotiff_file_ready()
{
    const GeoTiff &g = geotiff_current();
    if (!g.tif) return false;
    if (g.identity.path.empty() || !file_identity_changed(g.identity)) return true;
    const std::string path = g.identity.path;
    const uint32_t width = g.width, length = g.length;
    std::string message;
    if (!geotiff_reopen_current(&message)) {
        const std::string text = path + "\nThe image changed while it was shown and cannot be read:\n" + message;
        error(text.c_str(), 0);
        return false;
    }
    damage_told = false;
    if (geotiff_current().width != width || geotiff_current().length != length) {
        StartReloadTimer();
        return false;
    }
    return true;
}

RasterImagePtr geotiff_band(int32_t first_row, int32_t first_col, int32_t step, int32_t rows,
                            int32_t cols)
{
    if (!geotiff_file_ready()) return nullptr;
    // The builder makes one output row per row of [first, end), each from source row
    // first + k x step: asking for `rows` rows keeps a zoomed-out band to what the view shows.
    Result<RasterImagePtr> image = geotiff_image(shown, first_row, first_row + rows, step);
    if (!image) {
        error(image.failure().Text().c_str(), 0);
        return nullptr;
    }
    RasterImagePtr full = std::move(image).value();
    if (geotiff_current().unread_row >= 0 && !damage_told) {
        damage_told = true;
        const std::string text = geotiff_current().identity.path +
                                 "\nThe image file is damaged: it is shown as far as its data goes.";
        error(text.c_str(), 0);
    }
    rows = std::min(rows, full->height);
    RasterImagePtr band = raster_image_new(cols, rows, full->colours);
    if (!band) {
        error(ScanlineAllocationText(geotiff_current().identity.path, ENOMEM).c_str(), 0);
        return nullptr;
    }
    band->palette = full->palette;
    band->first_row = full->first_row;
    band->end_row = full->end_row;
    const size_t bpp = static_cast<size_t>(full->bytes_per_pixel);
    for (int32_t y = 0; y < rows; ++y) {
        const uint8_t *src = &full->pixels[static_cast<size_t>(y) * full->width * bpp];
        uint8_t *dst = &band->pixels[static_cast<size_t>(y) * cols * bpp];
        for (int32_t c = 0; c < cols; ++c) {
            int64_t x = int64_t(first_col) + int64_t(c) * step;
            if (x >= full->width) break;
            std::memcpy(dst + c * bpp, src + static_cast<size_t>(x) * bpp, bpp);
        }
    }
    // Maps without colour sets of their own are dimmed by the common rule.
    if (band->colours > 0)
        DimRgb(CurrentLight(), band->palette.data(), band->palette.size() / 3);
    else
        DimRgb(CurrentLight(), band->pixels.data(), size_t(rows) * size_t(cols));
    return band;
}

// The described TIFF is read by the page reader: the strip loader could not take it.
bool through_pages = false;

bool geotiff_open_map(CurrentMap &map)
{
    if (through_pages) {
        const TiffPage &p = map_pyramid().pages[0];
        raster_map_open(map_pyramid_band, static_cast<int32_t>(p.width), static_cast<int32_t>(p.height));
        read_image_calibration(map);
        return true;
    }
    const GeoTiff &g = geotiff_current();
    if (!g.tif) return false;
    damage_told = false;
    raster_map_open(geotiff_band, static_cast<int32_t>(g.width), static_cast<int32_t>(g.length));
    read_image_calibration(map);
    return true;
}

void geotiff_show() { raster_map_draw(0); }

void geotiff_close_map()
{
    geotiff_release();
    map_pyramid_release();
    through_pages = false;
}

}  // namespace

bool geotiff_load(CurrentMap &map)
{
    through_pages = false;
    if (Result<void> opened = geotiff_open(shown, app.mapdir + "/" + map.line2); !opened) {
        // Tiled, or of a kind the strip loader does not take: the page reader may read it.
        std::string pages_message;
        if (!map_pyramid_load(app.mapdir + "/" + map.line2, &pages_message)) {
            // The page reader takes more than the strip loader: its reason is the one to tell.
            if (!pages_message.empty()) error(pages_message.c_str(), 0);
            return false;
        }
        through_pages = true;
        const TiffPage &p = map_pyramid().pages[0];
        map.width = static_cast<uint16_t>(std::min<uint32_t>(p.width, 65535));
        map.height = static_cast<uint16_t>(std::min<uint32_t>(p.height, 65535));
        return true;
    }
    const GeoTiff &g = geotiff_current();
    map.width = static_cast<uint16_t>(std::min<uint32_t>(g.width, 65535));
    map.height = static_cast<uint16_t>(std::min<uint32_t>(g.length, 65535));
    return true;
}

namespace {

// A description whose third line says "DRG" names a GeoTIFF; it is one once the TIFF loads.
int geotiff_takes(CurrentMap &map)
{
    MapDescription d;
    d.line3 = map.line3;
    if (!description_is_geotiff(d)) return kNotMine;
    if (!geotiff_load(map)) return kRefuses;
    app.zoom = 4;
    return kTakes;
}

const MapDriver geotiff_map_driver = {
    .name = "geotiff",
    .whole_image_pixmap = false,
    .origin_view = true,
    .takes_description = geotiff_takes,
    .open = geotiff_open_map,
    .close = geotiff_close_map,
    .show = geotiff_show,
    .draw = raster_map_draw,
    .redraw = raster_map_redraw,
    .view_grown = geotiff_show,
    .zoom_to_rect = MapViewZoomToRect,
    .zoom_in = raster_map_zoom_in,
    .zoom_out = raster_map_zoom_out,
    .zoom_out4 = raster_map_zoom_out4,
    .print = raster_map_print,
};

}  // namespace

ZARN_REGISTRATION(geotiff_registration) { RegisterMapDriver(MAP_GEOTIFF, &geotiff_map_driver); }
