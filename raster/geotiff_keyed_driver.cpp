// A .tif with geo keys is a map by itself: it opens from map.db, [Maps] current or File, Open
// without a description, and every position goes through its own CRS (PROJ per position).
#include "raster/geotiff_keyed_driver.h"

#include "base/file_identity.h"
#include "mapview/current_map.h"
#include "mapview/georef_view.h"
#include "mapview/map_driver.h"
#include "mapview/map_kinds.h"
#include "mapview/map_open.h"
#include "mapview/mapview.h"
#include "mapview/overlays.h"
#include "raster/light_mode.h"
#include "raster/raster_driver.h"
#include "raster/tiff_pyramid.h"
#include "shell/app_state.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"

#include <strings.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <sys/stat.h>

namespace {

TiffPyramid pyramid;
bool damage_told = false;

void tell_warnings()
{
    for (const std::string &w : pyramid.warnings) {
        const std::string text = pyramid.identity.path + "\n" + w;
        error(text.c_str(), 0);
    }
}

// Before a drawing reads the file: one replaced while it was shown is opened again, or the
// map anew when its size changed.
bool file_ready()
{
    if (!pyramid.is_open()) return false;
    if (pyramid.identity.path.empty() || !file_identity_changed(pyramid.identity)) return true;
    const std::string path = pyramid.identity.path;
    const uint32_t w = pyramid.pages[0].width, h = pyramid.pages[0].height;
    if (Result<void> opened = pyramid.open(path); !opened) {
        const std::string text =
            path + "\nThe image changed while it was shown and cannot be read:\n" + opened.failure().Text();
        error(text.c_str(), 0);
        return false;
    }
    damage_told = false;
    if (pyramid.pages[0].width != w || pyramid.pages[0].height != h) {
        StartReloadTimer();
        return false;
    }
    return true;
}

}  // namespace

TiffPyramid &map_pyramid() { return pyramid; }

bool map_pyramid_load(const std::string &path, std::string *message)
{
    damage_told = false;
    Result<void> opened = pyramid.open(path);
    if (!opened && message) *message = opened.failure().Text();
    return opened.ok();
}

void map_pyramid_release() { pyramid.close(); }

RasterImagePtr map_pyramid_band(int32_t first_row, int32_t first_col, int32_t step, int32_t rows, int32_t cols)
{
    if (!file_ready()) return nullptr;
    RasterImagePtr img = raster_image_new(cols, rows, 0);
    if (!img) {
        error(ScanlineAllocationText(pyramid.identity.path, ENOMEM).c_str(), 0);
        return nullptr;
    }
    pyramid.read_band(first_row, first_col, step, rows, cols, img->pixels.data());
    DimRgb(CurrentLight(), img->pixels.data(), size_t(rows) * size_t(cols));
    img->first_row = first_row;
    img->end_row = first_row + rows * step;
    if (pyramid.damaged() && !damage_told) {
        damage_told = true;
        const std::string text = pyramid.identity.path +
                                 "\nThe image file is damaged: what cannot be read is shown black.";
        error(text.c_str(), 0);
    }
    return img;
}

namespace {

int16_t keyed_type = -1;

bool keyed_open_named(std::string &name, std::string &title)
{
    const std::string path = app.mapdir + "/" + name;
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    const size_t slash = name.rfind('/');
    title = slash == std::string::npos ? name : name.substr(slash + 1);
    app.zoom = 4;
    return true;
}

bool keyed_open(CurrentMap &)
{
    std::string message;
    if (!map_pyramid_load(app.mapdir + "/" + curmap.file, &message)) {
        const std::string text = app.mapdir + "/" + curmap.file + "\n" + message;
        error(text.c_str(), 0);
        return false;
    }
    if (!pyramid.georef.valid) {
        const std::string text = pyramid.identity.path + "\n" + pyramid.no_georef_reason;
        error(text.c_str(), 0);
        pyramid.close();
        return false;
    }
    tell_warnings();
    const TiffPage &p = pyramid.pages[0];
    raster_map_open(map_pyramid_band, int32_t(p.width), int32_t(p.height));
    // The positions come from the keys; the linear record only says the map is calibrated.
    georef.cal = LinearCalibration{};
    georef.cal.calibrated = 1;
    RedrawOverlay(kOverlayScaleBar);
    return true;
}

int32_t to_view_axis(double pixel, int32_t origin, int32_t zoom)
{
    const double v = std::floor((std::floor(pixel + 0.5) - origin) / zoom);
    return int32_t(std::clamp(v, -1e9, 1e9));
}

void keyed_to_view(double lat, double lon, int32_t *vx, int32_t *vy)
{
    const ViewGeometry v = CurrentViewGeometry();
    double x = 0, y = 0;
    if (!georef_latlon_to_pixel(pyramid.georef, lat, lon, &x, &y)) {
        // Beyond what the CRS can show: far outside the view.
        *vx = *vy = -1000000;
        return;
    }
    const int32_t zoom = std::max<int32_t>(v.zoom, 1);
    *vx = to_view_axis(x, v.origin_x, zoom);
    *vy = to_view_axis(y, v.origin_y, zoom);
}

void keyed_to_latlon(int vx, int vy, double *lat, double *lon)
{
    const ViewGeometry v = CurrentViewGeometry();
    const int32_t zoom = std::max<int32_t>(v.zoom, 1);
    const double x = double(int64_t(zoom) * vx + v.origin_x), y = double(int64_t(zoom) * vy + v.origin_y);
    if (!georef_pixel_to_latlon(pyramid.georef, x, y, lat, lon)) *lat = *lon = 0;
}

void keyed_show() { raster_map_draw(0); }

const MapDriver keyed_driver = {
    .name = "geotiff-keys",
    .whole_image_pixmap = false,
    .origin_view = true,
    // Its keys place it; there is no description to write two points into.
    .can_calibrate = false,
    .calibration_in_description = false,
    .open_named = keyed_open_named,
    .open_error = "Can't read the GeoTIFF file!\n",
    .open = keyed_open,
    .close = map_pyramid_release,
    .show = keyed_show,
    .draw = raster_map_draw,
    .redraw = raster_map_redraw,
    .view_grown = keyed_show,
    .zoom_to_rect = MapViewZoomToRect,
    .zoom_in = raster_map_zoom_in,
    .zoom_out = raster_map_zoom_out,
    .zoom_out4 = raster_map_zoom_out4,
    .to_view = keyed_to_view,
    .to_latlon = keyed_to_latlon,
    .print = raster_map_print,
};

bool ends_with_any_case(std::string_view name, const char *suffix)
{
    const size_t n = std::strlen(suffix);
    return name.size() >= n && strncasecmp(name.data() + name.size() - n, suffix, n) == 0;
}

// A TIFF by name and magic (classic or BigTIFF, either byte order). Whether it has keys is
// found when it opens, so that one without them says how to calibrate it.
bool identify_geotiff(std::string_view name, std::string_view head)
{
    if (!ends_with_any_case(name, ".tif") && !ends_with_any_case(name, ".tiff")) return false;
    if (head.size() < 4) return false;
    const bool ii = head[0] == 'I' && head[1] == 'I', mm = head[0] == 'M' && head[1] == 'M';
    if (!ii && !mm) return false;
    const unsigned char v = static_cast<unsigned char>(ii ? head[2] : head[3]);
    return v == 42 || v == 43;
}

}  // namespace

ZARN_REGISTRATION(geotiff_keyed_registration)
{
    keyed_type = RegisterMapType("geotiff-keys", &keyed_driver);
    MapFileKind k;
    k.name = "geotiff";
    k.type = keyed_type;
    k.what = "a GeoTIFF with geo keys (.tif)";
    k.identify = identify_geotiff;
    RegisterMapFileKind(k);
}
