// zarn-tool kap: chart panel information, decoding to PPM and encoding from PPM.
#include "base/replace_file.h"
#include "base/save_file.h"
#include "raster/georef.h"
#include "raster/kap.h"
#include "raster/kap_light.h"
#include "raster/kap_writer.h"
#include "tool/row_ranges.h"
#include "tool/tool_command.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

bool open_panel(ChartPanel &panel, const char *path)
{
    std::string message;
    KapOpenError e = kap_open_file(panel, path, &message);
    if (e == KapOpenError::none)
        return true;
    std::fprintf(stderr, "zarn-tool kap: %s: %s", path, message.c_str());
    if (message.empty() || message.back() != '\n')
        std::fputc('\n', stderr);
    return false;
}

int cmd_info(const char *path)
{
    ChartPanel panel;
    if (!open_panel(panel, path))
        return 1;
    GeoFit fit;
    LinearCalibration cal;
    std::vector<KapRef> refs;
    int status = kap_read_refs(panel, fit, cal, &refs);
    std::printf("size: %d x %d\n", panel.width, panel.height);
    std::printf("depth: %d\n", panel.depth);
    std::printf("palette: %zu\n", kap_panel_palette(panel).size());
    std::printf("refs: %zu\n", refs.size());
    std::printf("title: %s\n", kap_panel_title(panel).c_str());
    std::printf("fit order: %d\n", fit.order);
    std::printf("fit status: %d\n", status);
    return 0;
}

// The colour set a decode shows: a header table by name; DSK and NGT fall back to the
// viewer's dimmed RGB/ where the header lacks them, as the window does.
bool decode_palette(const ChartPanel &panel, const std::string &table, std::vector<KapRgb> &pal)
{
    pal = kap_panel_table(panel, table.c_str());
    if (pal.empty() && (table == "DSK" || table == "NGT")) {
        KapRgb lit[256];
        const int n = kap_light_palette(panel, table == "DSK" ? Light::dusk : Light::night, lit);
        pal.assign(lit, lit + n);
    }
    return !pal.empty() || table == "RGB";
}

int cmd_decode(const char *path, const char *out_path, const std::string &table)
{
    ChartPanel panel;
    if (!open_panel(panel, path))
        return 1;
    // Every index maps to a colour; indices without a palette entry show black.
    std::vector<KapRgb> pal;
    if (!decode_palette(panel, table, pal)) {
        std::fprintf(stderr, "zarn-tool kap: %s: the header has no %s/ colours\n", path, table.c_str());
        return 1;
    }
    pal.resize(256);

    FileReplacement out(out_path);
    char header[64];
    const int hn = std::snprintf(header, sizeof header, "P6\n%d %d\n255\n", panel.width, panel.height);
    out.Write(header, static_cast<size_t>(hn));
    // Rows are decoded in pieces of columns, so memory stays the same for any width.
    constexpr int32_t kPiece = 65536;
    const int32_t piece = std::min(panel.width, kPiece);
    std::vector<uint8_t> row(static_cast<size_t>(piece));
    std::vector<uint8_t> rgb(static_cast<size_t>(piece) * 3);
    RowRanges damaged;
    for (int32_t y = 0; y < panel.height && out.Ok(); ++y) {
        bool whole = true;
        for (int32_t x = 0; x < panel.width; x += piece) {
            const int32_t n = std::min(piece, panel.width - x);
            whole = kap_panel_decode(panel, y, row.data(), n, x) == KapRow::ok && whole;
            uint8_t *q = rgb.data();
            for (int32_t i = 0; i < n; ++i) {
                const KapRgb &c = pal[row[size_t(i)]];
                q[0] = c.red;
                q[1] = c.green;
                q[2] = c.blue;
                q += 3;
            }
            out.Write(rgb.data(), size_t(n) * 3);
        }
        if (!whole)
            damaged.add(y);
    }
    // A picture with rows missing is no decode of the chart: nothing is left behind (the
    // replacement is dropped uncommitted, the old output as it was).
    if (!damaged.empty()) {
        std::fprintf(stderr, "zarn-tool kap: %s: damaged chart: rows %s missing or cut short; nothing written\n",
                     path, damaged.text().c_str());
        return 1;
    }
    if (!out.Commit()) {
        std::fprintf(stderr, "zarn-tool kap: %s: %s\n", out_path, std::strerror(out.Error()));
        return 1;
    }
    // Every row was found without the index: the picture is whole, the chart worth a word.
    if (panel.index_rebuilt)
        std::fprintf(stderr, "zarn-tool kap: %s: warning: row index damaged, rebuilt from the rows; every row decoded\n",
                     path);
    return 0;
}

// Reads one header number of a PPM, skipping white space and comments.
bool ppm_number(FILE *f, long *v)
{
    int c = std::fgetc(f);
    for (;;) {
        while (c == ' ' || c == '\t' || c == '\n' || c == '\r')
            c = std::fgetc(f);
        if (c != '#')
            break;
        while (c != '\n' && c != EOF)
            c = std::fgetc(f);
    }
    if (c < '0' || c > '9')
        return false;
    long n = 0;
    while (c >= '0' && c <= '9') {
        n = n * 10 + (c - '0');
        if (n > 1000000)
            return false;
        c = std::fgetc(f);
    }
    *v = n;
    return true;   // the single white-space byte after the number has been consumed
}

int cmd_encode(int argc, char **argv)
{
    KapWriteOptions opt;
    const char *in_path = nullptr, *out_path = nullptr;
    for (int i = 0; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--title" || a == "--depth" || a == "--ref") && i + 1 >= argc) {
            std::fprintf(stderr, "zarn-tool kap encode: %s needs a value\n", a.c_str());
            return 2;
        }
        if (a == "--title") {
            opt.title = argv[++i];
        } else if (a == "--depth") {
            opt.depth = std::atoi(argv[++i]);
            if (opt.depth < 1 || opt.depth > 7) {
                std::fprintf(stderr, "zarn-tool kap encode: depth must be 1 to 7\n");
                return 2;
            }
        } else if (a == "--ref") {
            KapRef r;
            if (std::sscanf(argv[++i], "%d,%d,%lf,%lf", &r.x, &r.y, &r.lat, &r.lon) != 4) {
                std::fprintf(stderr, "zarn-tool kap encode: --ref wants X,Y,LAT,LON\n");
                return 2;
            }
            opt.refs.push_back(r);
        } else if (a == "--lf") {
            opt.crlf = false;
        } else if (!in_path) {
            in_path = argv[i];
        } else if (!out_path) {
            out_path = argv[i];
        } else {
            std::fprintf(stderr, "zarn-tool kap encode: too many arguments\n");
            return 2;
        }
    }
    if (!in_path || !out_path) {
        std::fprintf(stderr, "zarn-tool kap encode: needs IN.ppm and OUT.kap\n");
        return 2;
    }
    File in(FopenRegularFile(in_path));
    if (!in) {
        std::fprintf(stderr, "zarn-tool kap: %s: %s\n", in_path, std::strerror(errno));
        return 1;
    }
    long w = 0, h = 0, maxval = 0;
    if (std::fgetc(in.get()) != 'P' || std::fgetc(in.get()) != '6' || !ppm_number(in.get(), &w) ||
        !ppm_number(in.get(), &h) || !ppm_number(in.get(), &maxval) || w <= 0 || h <= 0 ||
        maxval != 255) {
        std::fprintf(stderr, "zarn-tool kap: %s: not a binary PPM (P6, maxval 255)\n", in_path);
        return 1;
    }
    std::vector<uint8_t> rgb(size_t(w) * size_t(h) * 3);
    if (std::fread(rgb.data(), 1, rgb.size(), in.get()) != rgb.size()) {
        std::fprintf(stderr, "zarn-tool kap: %s: truncated pixel data\n", in_path);
        return 1;
    }
    // The palette is the image's colours in order of first appearance.
    std::map<uint32_t, uint8_t> index_of;
    std::vector<KapRgb> palette;
    std::vector<uint8_t> pixels(size_t(w) * size_t(h));
    for (size_t i = 0; i < pixels.size(); ++i) {
        const uint8_t *p = &rgb[i * 3];
        uint32_t key = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        auto it = index_of.find(key);
        if (it == index_of.end()) {
            if (palette.size() >= 127) {
                std::fprintf(stderr, "zarn-tool kap: %s: more than 127 colours\n", in_path);
                return 1;
            }
            it = index_of.emplace(key, uint8_t(palette.size())).first;
            palette.push_back({p[0], p[1], p[2]});
        }
        pixels[i] = it->second;
    }
    std::string error;
    std::string bytes = kap_write(int32_t(w), int32_t(h), pixels, palette, opt, &error);
    if (bytes.empty()) {
        std::fprintf(stderr, "zarn-tool kap: %s: %s\n", in_path, error.c_str());
        return 1;
    }
    if (!ReplaceFile(out_path, bytes)) {
        std::fprintf(stderr, "zarn-tool kap: %s: %s\n", out_path, std::strerror(errno));
        return 1;
    }
    return 0;
}

int run_kap(int argc, char **argv)
{
    if (argc >= 2 && !std::strcmp(argv[0], "info") && argc == 2)
        return cmd_info(argv[1]);
    if (argc >= 1 && !std::strcmp(argv[0], "decode")) {
        std::string table = "RGB";
        std::vector<const char *> files;
        for (int i = 1; i < argc; ++i) {
            if (!std::strcmp(argv[i], "--palette") && i + 1 < argc)
                table = argv[++i];
            else
                files.push_back(argv[i]);
        }
        static const char *const kTables[] = {"RGB", "DAY", "DSK", "NGT", "NGR", "GRY", "PRC", "PRG"};
        bool known = false;
        for (const char *t : kTables) known = known || table == t;
        if (files.size() == 2 && known)
            return cmd_decode(files[0], files[1], table);
    }
    if (argc >= 1 && !std::strcmp(argv[0], "encode"))
        return cmd_encode(argc - 1, argv + 1);
    std::fprintf(stderr,
                 "usage: zarn-tool kap info FILE.kap\n"
                 "       zarn-tool kap decode [--palette RGB|DAY|DSK|NGT|NGR|GRY|PRC|PRG] FILE.kap OUT.ppm\n"
                 "       zarn-tool kap encode [--title T] [--depth N] [--ref X,Y,LAT,LON]... "
                 "[--lf] IN.ppm OUT.kap\n");
    return 2;
}

}  // namespace

ZARN_TOOL_COMMAND("kap",
                  "kap info FILE.kap          size, depth, palette, REF points, title, fit\n"
                  "kap decode [--palette DAY|DSK|NGT|...] FILE.kap OUT.ppm   the whole panel as binary PPM (P6)\n"
                  "kap encode [--title T] [--depth N] [--ref X,Y,LAT,LON]... [--lf] IN.ppm OUT.kap",
                  run_kap);
