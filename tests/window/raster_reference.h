// What raster maps must look like on the screen, decoded by GDAL: a window of a chart or a
// GeoTIFF as RGB, and the comparison of a view capture with it taken every zoom-th pixel.
#pragma once
#include "tests/harness/harness.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <sstream>
#include <utility>
#include <string>
#include <vector>

namespace zarn::test {

// A decoded window of a map: pixel (x, y) of it is map pixel (x0 + x, y0 + y).
struct MapWindow {
    int x0 = 0, y0 = 0, width = 0, height = 0;
    std::string rgb;
    Rgb at(int x, int y) const
    {
        size_t i = (size_t(y - y0) * width + (x - x0)) * 3;
        return {uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
    }
    bool holds(int x, int y) const
    {
        return x >= x0 && y >= y0 && x < x0 + width && y < y0 + height;
    }
};

// Reads a binary P6 file with maxval 255 into `out` (keeping its x0 and y0).
inline bool read_ppm(const std::string &path, MapWindow &out)
{
    std::string bytes = read_file(path);
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> out.width >> out.height >> maxval;
    if (magic != "P6" || maxval != 255 || out.width <= 0 || out.height <= 0) return false;
    in.get();
    const size_t at = static_cast<size_t>(in.tellg());
    const size_t need = size_t(out.width) * out.height * 3;
    if (bytes.size() < at + need) return false;
    // Large windows: move the bytes rather than copy them.
    bytes.resize(at + need);
    bytes.erase(0, at);
    out.rgb = std::move(bytes);
    return true;
}

// The map's size as GDAL reports it ("Size is W, H"); false when gdalinfo fails.
inline bool gdal_size(const std::string &file, int &width, int &height)
{
    const RunResult r = run({"gdalinfo", file});
    const auto at = r.out.find("Size is ");
    return r.status == 0 && at != std::string::npos &&
           std::sscanf(r.out.c_str() + at, "Size is %d, %d", &width, &height) == 2;
}

// GDAL's RGB decode of map pixels [x0, x0 + w) x [y0, y0 + h), cut to the map of
// map_w x map_h. `bands` are extra gdal_translate options choosing the colour bands
// (e.g. {"-expand", "rgb"} for a palette chart). Empty `error` on success.
inline MapWindow gdal_window(const std::string &file, int x0, int y0, int w, int h, int map_w,
                             int map_h, const std::vector<std::string> &bands,
                             const std::string &work_dir, std::string &error)
{
    MapWindow m;
    m.x0 = std::max(0, x0);
    m.y0 = std::max(0, y0);
    const int cw = std::min(map_w, x0 + w) - m.x0, ch = std::min(map_h, y0 + h) - m.y0;
    if (cw <= 0 || ch <= 0) {
        m.width = m.height = 0;
        return m;
    }
    const std::string out = work_dir + "/window.ppm";
    std::vector<std::string> argv = {"gdal_translate", "-q", "-of", "PNM"};
    argv.insert(argv.end(), bands.begin(), bands.end());
    for (const std::string &v : {std::string("-srcwin"), std::to_string(m.x0),
                                 std::to_string(m.y0), std::to_string(cw), std::to_string(ch),
                                 file, out})
        argv.push_back(v);
    const RunResult r = run(argv);
    if (r.status != 0) {
        error = "gdal_translate failed: " + r.err;
        return m;
    }
    if (!read_ppm(out, m)) error = "unreadable gdal_translate output";
    return m;
}

// The first view pixel of `shot` that differs from what a raster map shows at `zoom` from
// origin (ox, oy): map pixel (ox + x * zoom, oy + y * zoom) where that lies in the map, the
// map background beyond it. "" when every pixel matches. `ref` must hold every map pixel
// the view shows.
inline std::string raster_view_mismatch(const Image &shot, const MapWindow &ref, int ox, int oy,
                                        int zoom, int map_w, int map_h, size_t *count = nullptr)
{
    const Rgb background = Rgb::hex(0xD6E3FF);
    std::string first;
    size_t bad = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const int mx = ox + x * zoom, my = oy + y * zoom;
            const bool inside = mx < map_w && my < map_h;
            if (inside && !ref.holds(mx, my)) return "the reference lacks map pixel " +
                                                     std::to_string(mx) + "," + std::to_string(my);
            const Rgb want = inside ? ref.at(mx, my) : background;
            if (shot.at(x, y) == want) continue;
            if (bad++ == 0) {
                std::ostringstream os;
                os << "view pixel (" << x << ", " << y << ") is " << shot.at(x, y)
                   << ", expected " << want << " (map pixel " << mx << "," << my << ")";
                first = os.str();
            }
            if (!count) return first;
        }
    if (count) *count = bad;
    return first;
}

inline std::string lower_case(std::string s)
{
    for (char &c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace zarn::test
