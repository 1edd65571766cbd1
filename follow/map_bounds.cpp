#include "follow/map_bounds.h"

#include "enc/cache.h"
#include "enc/cell.h"
#include "enc/cell_files.h"
#include "geo/geodesic.h"
#include "mapview/map_kinds.h"
#include "mapview/map_types.h"
#include "raster/georef.h"
#include "raster/kap.h"
#include "raster/tiff_pyramid.h"

#include <zlib.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// A screen pixel, as the electronic chart's zoom 1 counts it (enc/chart_view.h).
constexpr double kEncPixelMetres = 0.00028;

std::string join(const std::string &dir, const std::string &name) { return dir + "/" + name; }

// Ground metres per image pixel about the image's middle, from the image-to-position
// conversion `at`, across and down (averaged: a chart's pixels are near square).
template <class At>
double pixel_metres(double width, double height, At at)
{
    const double cx = width / 2, cy = height / 2, d = std::max(1.0, std::min(width, height) / 8);
    BoundsPoint a, b, c;
    if (!at(cx - d, cy, a) || !at(cx + d, cy, b) || !at(cx, cy + d, c)) return 0;
    const double across = GeodesicInverse(a.lat, a.lon, b.lat, b.lon).metres / (2 * d);
    const double down = GeodesicInverse(a.lat, a.lon, c.lat, c.lon).metres / std::hypot(d, d);
    return (across + down) / 2;
}

// The image's edge, `per_side` points along each side, through `at`: a projected map's edges
// are curves in latitude and longitude.
template <class At>
bool image_outline(double width, double height, int per_side, At at, std::vector<BoundsPoint> &out)
{
    out.clear();
    const double xs[4][2] = {{0, 0}, {width, 0}, {width, height}, {0, height}};
    for (int side = 0; side < 4; ++side) {
        const double *from = xs[side], *to = xs[(side + 1) % 4];
        for (int k = 0; k < per_side; ++k) {
            const double t = double(k) / per_side;
            BoundsPoint p;
            if (!at(from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t, p)) return false;
            out.push_back(p);
        }
    }
    return true;
}

bool finish(MapBounds &b)
{
    if (b.outline.size() < 3 || !(b.metres_per_pixel > 0)) return false;
    set_bounds_box(b);
    return b.north > b.south && b.east > b.west;
}

std::optional<MapBounds> chart_bounds(const std::string &mapdir, const std::string &file, int16_t type)
{
    ChartPanel panel;
    if (!kap_open_chart(panel, mapdir, file)) return std::nullopt;
    GeoFit fit;
    LinearCalibration cal;
    kap_read_refs(panel, fit, cal);
    if (fit.status != geofit_ok && !cal.calibrated) return std::nullopt;
    const ViewGeometry view;   // zoom 1 at the origin: view pixels are chart pixels
    auto at = [&](double x, double y, BoundsPoint &p) {
        chart_view_to_latlon(fit, cal, view, static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)),
                             &p.lat, &p.lon);
        return std::isfinite(p.lat) && std::isfinite(p.lon);
    };
    MapBounds b;
    b.file = file;
    b.type = type;
    b.metres_per_pixel = pixel_metres(panel.width, panel.height, at);
    // The chart's own outline of what it charts, where it has one; else the image's edge.
    for (int k = 1;; ++k) {
        char key[24], buf[96];
        std::snprintf(key, sizeof key, "PLY/%d,", k);
        BoundsPoint p;
        if (!kap_panel_record(panel, key, buf, sizeof buf) || std::sscanf(buf, "%lf,%lf", &p.lat, &p.lon) != 2)
            break;
        if (p.lat < -90 || p.lat > 90 || p.lon < -180 || p.lon > 360) break;
        b.outline.push_back(p);
    }
    if (b.outline.size() < 3 && !image_outline(panel.width - 1.0, panel.height - 1.0, 4, at, b.outline))
        return std::nullopt;
    if (!finish(b)) return std::nullopt;
    return b;
}

std::optional<MapBounds> keyed_tiff_bounds(const std::string &mapdir, const std::string &file, int16_t type)
{
    TiffPyramid tiff;
    if (!tiff.open(join(mapdir, file)) || !tiff.georef.valid || tiff.pages.empty()) return std::nullopt;
    const double w = tiff.pages[0].width, h = tiff.pages[0].height;
    // Pixel centres count from the top-left pixel's: its outer corner is at -0.5.
    auto at = [&](double x, double y, BoundsPoint &p) {
        return georef_pixel_to_latlon(tiff.georef, x - 0.5, y - 0.5, &p.lat, &p.lon);
    };
    MapBounds b;
    b.file = file;
    b.type = type;
    b.metres_per_pixel = pixel_metres(w, h, at);
    if (!image_outline(w, h, 8, at, b.outline) || !finish(b)) return std::nullopt;
    return b;
}

std::optional<MapBounds> cell_bounds(const std::string &mapdir, const std::string &file, int16_t type)
{
    const std::string path = join(mapdir, file);
    CellFiles files;
    std::string why;
    if (!FindCellFiles(path, files, why)) return std::nullopt;
    // Only a cell already converted: converting runs GDAL for seconds, which opening the cell
    // does once anyway.
    EncCell cell;
    const std::string cache = CellCachePath(path);
    if (cache.empty() || !EncLoadFile(cache, cell, why) || cell.source_key != files.key || cell.scale == 0)
        return std::nullopt;
    MapBounds b;
    b.file = file;
    b.type = type;
    b.metres_per_pixel = cell.scale * kEncPixelMetres;
    const double s = cell.south * 1e-7, w = cell.west * 1e-7, n = cell.north * 1e-7, e = cell.east * 1e-7;
    b.outline = {{s, w}, {s, e}, {n, e}, {n, w}};
    if (!finish(b)) return std::nullopt;
    return b;
}

// The size an XPM picture declares (its values line: width, height, ...), plain or gzipped.
bool xpm_size(const std::string &path, int &width, int &height)
{
    std::unique_ptr<gzFile_s, int (*)(gzFile)> f(gzopen(path.c_str(), "rb"), gzclose);
    if (!f) return false;
    char head[4096];
    const int n = gzread(f.get(), head, sizeof head - 1);
    if (n <= 0) return false;
    head[n] = '\0';
    // The first string after the opening brace of the array.
    const char *brace = std::strchr(head, '{');
    const char *quote = brace ? std::strchr(brace, '"') : nullptr;
    return quote && std::sscanf(quote + 1, "%d %d", &width, &height) == 2 && width > 0 && height > 0;
}

// The picture file of a description: "<line2>.xpm", else the gzipped one beside it.
std::string picture_file(const std::string &mapdir, const std::string &base)
{
    struct stat st;
    for (const char *suffix : {".xpm", ".xpm.gz"})
        if (::stat(join(mapdir, base + suffix).c_str(), &st) == 0 && S_ISREG(st.st_mode)) return base + suffix;
    return {};
}

std::optional<MapBounds> description_bounds(const std::string &mapdir, const std::string &file)
{
    const std::optional<MapDescription> d = read_map_description(join(mapdir, file));
    if (!d || d->line2.empty()) return std::nullopt;   // a vector map covers everywhere
    LinearCalibration cal;
    if (read_image_calibration(d->line4.c_str(), d->line5.c_str(), cal) != ImageCalibration::calibrated)
        return std::nullopt;
    int width = 0, height = 0;
    if (description_is_geotiff(*d)) {
        TiffPyramid tiff;
        if (!tiff.open(join(mapdir, d->line2)) || tiff.pages.empty()) return std::nullopt;
        width = static_cast<int>(tiff.pages[0].width);
        height = static_cast<int>(tiff.pages[0].height);
    } else {
        const std::string picture = picture_file(mapdir, d->line2);
        if (picture.empty() || !xpm_size(join(mapdir, picture), width, height)) return std::nullopt;
    }
    const ViewGeometry view;
    auto at = [&](double x, double y, BoundsPoint &p) {
        linear_view_to_latlon(cal, view, static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y)),
                              &p.lat, &p.lon);
        return std::isfinite(p.lat) && std::isfinite(p.lon);
    };
    MapBounds b;
    b.file = file;
    b.type = description_is_geotiff(*d) ? MAP_GEOTIFF : MAP_IMAGE;
    b.metres_per_pixel = pixel_metres(width, height, at);
    if (!image_outline(width - 1.0, height - 1.0, 1, at, b.outline) || !finish(b)) return std::nullopt;
    return b;
}

void append_stat(std::string &key, const std::string &path)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        key += " -";
        return;
    }
    char buf[96];
    std::snprintf(buf, sizeof buf, " %lld:%lld.%09ld", static_cast<long long>(st.st_size),
                  static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
    key += buf;
}

}  // namespace

void set_bounds_box(MapBounds &b)
{
    if (b.outline.empty()) return;
    b.south = b.north = b.outline[0].lat;
    b.west = b.east = b.outline[0].lon;
    for (const BoundsPoint &p : b.outline) {
        b.south = std::min(b.south, p.lat);
        b.north = std::max(b.north, p.lat);
        b.west = std::min(b.west, p.lon);
        b.east = std::max(b.east, p.lon);
    }
}

std::optional<MapBounds> read_map_bounds(const std::string &mapdir, const std::string &file, int16_t type)
{
    const MapFileKind *kind = MapFileKindOfType(type);
    if (!kind) return type == MAP_IMAGE || type == MAP_GEOTIFF ? description_bounds(mapdir, file) : std::nullopt;
    const std::string name = kind->name;
    if (name == "bsb") return chart_bounds(mapdir, file, type);
    if (name == "enc") return cell_bounds(mapdir, file, type);
    if (name == "geotiff") return keyed_tiff_bounds(mapdir, file, type);
    return std::nullopt;
}

std::optional<MapBounds> read_map_bounds(const std::string &mapdir, const MapDbEntry &entry)
{
    const Result<MapChoice> choice = choose_map_entry(mapdir, entry);
    if (!choice) return std::nullopt;
    return read_map_bounds(mapdir, choice->file, choice->type);
}

std::string map_bounds_key(const std::string &mapdir, const std::string &file, int16_t type)
{
    const std::string path = join(mapdir, file);
    std::string key = std::to_string(type);
    append_stat(key, path);
    const MapFileKind *kind = MapFileKindOfType(type);
    if (kind && std::strcmp(kind->name, "enc") == 0) {
        // The updates beside the cell and the converted form the extent is read from.
        CellFiles files;
        std::string why;
        if (FindCellFiles(path, files, why)) key += " " + files.key;
        append_stat(key, CellCachePath(path));
    } else if (!kind) {
        const std::optional<MapDescription> d = read_map_description(path);
        if (d && !d->line2.empty()) {
            const std::string data = description_is_geotiff(*d) ? d->line2 : picture_file(mapdir, d->line2);
            append_stat(key, join(mapdir, data.empty() ? d->line2 : data));
        }
    }
    return key;
}
