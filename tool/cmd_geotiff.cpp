// zarn-tool geotiff: a GeoTIFF's pages and geo keys, and its positions, through the reader
// and the conversions the viewer uses.
#include "base/replace_file.h"
#include "raster/tiff_pyramid.h"
#include "tool/tool_command.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char *kUsage =
    "usage: zarn-tool geotiff info FILE\n"
    "       zarn-tool geotiff pixel FILE X Y        (0 0: the centre of the top-left pixel)\n"
    "       zarn-tool geotiff position FILE LAT LON\n"
    "       zarn-tool geotiff decode FILE OUT.ppm [--step N]\n";

bool number(const char *s, double *v)
{
    char *end = nullptr;
    *v = std::strtod(s, &end);
    return end != s && *end == '\0';
}

const char *codec(uint16_t c)
{
    switch (c) {
    case 1: return "none";
    case 5: return "LZW";
    case 7: return "JPEG";
    case 8:
    case 32946: return "Deflate";
    case 32773: return "PackBits";
    case 34887: return "LERC";
    case 34925: return "LZMA";
    case 50000: return "ZSTD";
    case 50001: return "WebP";
    default: return "other";
    }
}

void print_warnings(const TiffPyramid &t)
{
    for (const std::string &w : t.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
}

int info(const TiffPyramid &t)
{
    const TiffPage &p = t.pages[0];
    std::printf("size: %u x %u\n", p.width, p.height);
    std::printf("%s: %u x %u, %s, %u-bit, %u sample(s)\n", p.tiled ? "tiles" : "strips", p.block_w, p.block_h,
                codec(p.compression), p.bits, p.samples);
    std::printf("overviews: %zu\n", t.pages.size() - 1);
    for (size_t i = 1; i < t.pages.size(); ++i) std::printf("  %u x %u\n", t.pages[i].width, t.pages[i].height);
    if (!t.georef.valid) {
        std::printf("crs: none\n%s\n", t.no_georef_reason.c_str());
        return 0;
    }
    std::printf("crs: %s (%s)\n", t.georef.crs_name.c_str(), t.georef.crs.c_str());
    if (t.georef.gcp.order > 0)
        std::printf("placed by: %zu control points, a polynomial of order %d\n", t.georef.gcp_count,
                    t.georef.gcp.order);
    const double w = p.width, h = p.height;
    const struct {
        const char *name;
        double x, y;
    } corners[] = {{"upper left", -0.5, -0.5}, {"upper right", w - 0.5, -0.5},
                   {"lower left", -0.5, h - 0.5}, {"lower right", w - 0.5, h - 0.5},
                   {"centre", w / 2 - 0.5, h / 2 - 0.5}};
    for (const auto &c : corners) {
        double lat = 0, lon = 0;
        if (georef_pixel_to_latlon(t.georef, c.x, c.y, &lat, &lon))
            std::printf("%-12s %.7f %.7f\n", c.name, lat, lon);
        else
            std::printf("%-12s (no WGS 84 position)\n", c.name);
    }
    return 0;
}

int decode(TiffPyramid &t, const char *out_path, long step)
{
    const TiffPage &p = t.pages[0];
    const int cols = int((p.width + step - 1) / step), rows = int((p.height + step - 1) / step);
    FileReplacement out(out_path);
    char header[64];
    const int n = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", cols, rows);
    out.Write(header, size_t(n));
    // Bands of 64 rows: memory holds one band and the block cache.
    std::vector<uint8_t> band(size_t(cols) * 3 * 64);
    for (int r = 0; r < rows && out.Ok(); r += 64) {
        const int k = std::min(64, rows - r);
        t.read_band(int64_t(r) * step, 0, step, k, cols, band.data());
        out.Write(band.data(), size_t(k) * size_t(cols) * 3);
    }
    if (!out.Commit()) {
        std::fprintf(stderr, "zarn-tool geotiff decode: cannot write %s: %s\n", out_path, std::strerror(out.Error()));
        return 1;
    }
    if (t.damaged()) {
        std::fprintf(stderr, "zarn-tool geotiff decode: damaged image: some blocks could not be read\n");
        return 1;
    }
    return 0;
}

int geotiff_command(int argc, char **argv)
{
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    const std::string verb = argv[0];
    TiffPyramid t;
    if (Result<void> opened = t.open(argv[1]); !opened) {
        std::fprintf(stderr, "zarn-tool geotiff: %s: %s\n", argv[1], opened.failure().Text().c_str());
        return 1;
    }
    print_warnings(t);
    if (verb == "info" && argc == 2) return info(t);
    if (verb == "decode" && (argc == 3 || (argc == 5 && std::strcmp(argv[3], "--step") == 0))) {
        const long step = argc == 5 ? std::strtol(argv[4], nullptr, 10) : 1;
        if (step < 1) {
            std::fputs(kUsage, stderr);
            return 2;
        }
        return decode(t, argv[2], step);
    }
    double a = 0, b = 0;
    if ((verb == "pixel" || verb == "position") && argc == 4 && number(argv[2], &a) && number(argv[3], &b)) {
        if (!t.georef.valid) {
            std::fprintf(stderr, "zarn-tool geotiff: %s: %s\n", argv[1], t.no_georef_reason.c_str());
            return 1;
        }
        double u = 0, v = 0;
        const bool ok = verb == "pixel" ? georef_pixel_to_latlon(t.georef, a, b, &u, &v)
                                        : georef_latlon_to_pixel(t.georef, a, b, &u, &v);
        if (!ok) {
            std::fprintf(stderr, "zarn-tool geotiff: %s: the position cannot be converted\n", argv[1]);
            return 1;
        }
        std::printf(verb == "pixel" ? "%.7f %.7f\n" : "%.3f %.3f\n", u, v);
        return 0;
    }
    std::fputs(kUsage, stderr);
    return 2;
}

}  // namespace

ZARN_TOOL_COMMAND("geotiff",
                  "geotiff info|pixel|position|decode FILE ...   a GeoTIFF's pages, CRS and positions (WGS 84)",
                  geotiff_command);
