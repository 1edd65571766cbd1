// zarn-tool enc info CELL: what the cell is (edition, update, issue date, scale, extent) and
// how many objects of each class it holds with its updates applied.
// zarn-tool enc render CELL ... OUT.ppm: the chart as the window draws it, into a picture.
// Both read the cell's cached form; the converter makes it first when needed.
#include "base/settings_keys.h"
#include "base/text_scanner.h"
#include "enc/cache.h"
#include "enc/portrayal.h"
#include "enc/raster_canvas.h"
#include "base/replace_file.h"
#include "tool/tool_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

int usage(const char *what)
{
    std::fprintf(stderr,
                 "zarn-tool enc: %s\nusage: zarn-tool enc info CELL.000\n"
                 "       zarn-tool enc render CELL.000 --center LAT,LON --zoom N --size WxH "
                 "[--palette day|dusk|night] [--units metric|english|nautical] "
                 "[--safety M] [--shallow M] [--deep M] OUT.ppm\n",
                 what);
    return 1;
}

bool open_cell(const char *path, EncCell &cell)
{
    std::string why;
    if (!EncOpenCell(path, cell, why)) {
        std::fprintf(stderr, "zarn-tool enc: %s: %s\n", path, why.c_str());
        return false;
    }
    for (const auto &n : cell.notes) std::fprintf(stderr, "zarn-tool enc: %s: %s\n", path, n.c_str());
    return true;
}

int info(const char *path)
{
    EncCell c;
    if (!open_cell(path, c)) return 1;
    std::printf("cell %s\nedition %s\nupdate %s\nissue date %s\nupdate date %s\nscale 1:%u\n", c.name.c_str(),
                c.edition.c_str(), c.update.c_str(), c.issue_date.c_str(), c.update_date.c_str(), c.scale);
    std::printf("extent %.7f %.7f %.7f %.7f\n", c.south * 1e-7, c.west * 1e-7, c.north * 1e-7, c.east * 1e-7);
    for (const auto &n : c.notes) std::printf("note %s\n", n.c_str());
    std::vector<size_t> count(c.classes.size());
    for (const auto &o : c.objects) ++count[o.cls];
    for (size_t i = 0; i < c.classes.size(); ++i) std::printf("%s %zu\n", c.classes[i].acronym.c_str(), count[i]);
    return 0;
}

bool depth_option(const char *v, double *out) { return ParseWholeDouble(v, out) && *out >= 0 && *out < 12000; }

int render(int argc, char **argv)
{
    const char *path = argv[0], *out = nullptr;
    ChartSettings s;
    s.shallow = SettingDefaultInt(settings::kChartShallow);
    s.safety = SettingDefaultInt(settings::kChartSafety);
    s.deep = SettingDefaultInt(settings::kChartDeep);
    double lat = 0, lon = 0, zoom = 1;
    int w = 0, h = 0;
    bool centred = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char *v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--center" && v) {
            const char *comma = std::strchr(v, ',');
            if (!comma || !ParseWholeDouble(std::string(v, comma).c_str(), &lat) || !ParseWholeDouble(comma + 1, &lon) ||
                lat < -85 || lat > 85 || lon < -180 || lon > 180)
                return usage("--center wants LAT,LON in decimal degrees");
            centred = true;
        } else if (a == "--zoom" && v) {
            if (!ParseWholeDouble(v, &zoom) || !(zoom >= 1.0 / 256 && zoom <= 4096)) return usage("--zoom wants a number from 1/256 to 4096");
        } else if (a == "--size" && v) {
            if (std::sscanf(v, "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 8192 || h > 8192)
                return usage("--size wants WxH, each 1 to 8192");
        } else if (a == "--palette" && v) {
            if (std::strcmp(v, "day") && std::strcmp(v, "dusk") && std::strcmp(v, "night")) return usage("--palette is day, dusk or night");
            s.palette = PaletteFromText(v);
        } else if (a == "--units" && v) {
            if (!std::strcmp(v, "metric")) s.units = 2;
            else if (!std::strcmp(v, "english")) s.units = 1;
            else if (!std::strcmp(v, "nautical")) s.units = 3;
            else return usage("--units is metric, english or nautical");
        } else if ((a == "--safety" || a == "--shallow" || a == "--deep") && v) {
            if (!depth_option(v, a == "--safety" ? &s.safety : a == "--shallow" ? &s.shallow : &s.deep))
                return usage("a contour wants a depth in metres");
        } else if (i == argc - 1 && a[0] != '-') {
            out = argv[i];
            continue;
        } else {
            return usage(("unknown or incomplete option " + a).c_str());
        }
        ++i;
    }
    if (!out || w == 0) return usage("--size and OUT.ppm are needed");
    EncCell c;
    if (!open_cell(path, c)) return 1;
    ChartPortrayal p;
    p.set_cell(&c);
    p.set_settings(s);
    ChartView v;
    v.cell_scale = c.scale;
    v.width = w;
    v.height = h;
    v.zoom = zoom;
    v.lat = centred ? lat : (c.south + c.north) * 0.5e-7;
    v.lon = centred ? lon : (c.west + c.east) * 0.5e-7;
    RasterCanvas canvas(w, h);
    p.draw(canvas, v);
    if (!ReplaceFile(out, canvas.ppm())) {
        std::fprintf(stderr, "zarn-tool enc: %s: %s\n", out, std::strerror(errno));
        return 1;
    }
    return 0;
}

int cmd_enc(int argc, char **argv)
{
    if (argc >= 2 && std::strcmp(argv[0], "info") == 0 && argc == 2) return info(argv[1]);
    if (argc >= 2 && std::strcmp(argv[0], "render") == 0) return render(argc - 1, argv + 1);
    return usage("info or render expected");
}

}  // namespace

ZARN_TOOL_COMMAND("enc",
                  "enc info CELL.000\n"
                  "enc render CELL.000 --center LAT,LON --zoom N --size WxH [--palette day|dusk|night] OUT.ppm",
                  cmd_enc);
