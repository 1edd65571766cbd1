// Charts at night: zarn-tool kap decode --palette NGT gives, for every real chart, GDAL's
// palette index of each pixel mapped through the NGT/ table of the chart's own header (read
// here from the header's text), and DSK/ likewise at dusk.
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <array>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using namespace zarn::test;

namespace {

// Entries "TABLE/n,r,g,b" of the header (before its 0x1a end mark), by n.
std::map<int, std::array<uint8_t, 3>> header_table(const std::string &kap, const std::string &table)
{
    std::map<int, std::array<uint8_t, 3>> t;
    std::istringstream in(kap.substr(0, kap.find('\x1a')));
    std::string line;
    while (std::getline(in, line)) {
        int n = 0, r = 0, g = 0, b = 0;
        if (line.rfind(table + "/", 0) == 0 &&
            std::sscanf(line.c_str() + table.size() + 1, "%d,%d,%d,%d", &n, &r, &g, &b) == 4)
            t[n] = {uint8_t(r), uint8_t(g), uint8_t(b)};
    }
    return t;
}

// Samples of a binary PNM (P5 or P6, maximum 255).
std::string pnm_samples(const std::string &bytes, int *w, int *h)
{
    int max = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P%*c %d %d %d%n", w, h, &max, &used) != 3 || max != 255) return {};
    return bytes.substr(size_t(used) + 1);
}

}  // namespace

TEST(KapPalettes, NightAndDuskDecodesAreGdalsIndicesThroughTheHeadersTables)
{
    ZARN_REQUIRE_DATA("charts");
    if (!have_program("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
    std::vector<std::string> charts;
    for (const auto &e : std::filesystem::recursive_directory_iterator(data_path("charts")))
        if (e.path().extension() == ".KAP") charts.push_back(e.path().string());
    ASSERT_GE(charts.size(), 12u);
    TempDir dir;
    for (const std::string &chart : charts) {
        const RunResult gdal = run({"gdal_translate", "-q", "-of", "PNM", chart, dir.file("i.pgm")});
        ASSERT_EQ(gdal.status, 0) << gdal.err;
        int w = 0, h = 0;
        const std::string index = pnm_samples(read_file(dir.file("i.pgm")), &w, &h);
        ASSERT_EQ(index.size(), size_t(w) * h) << chart;
        const std::string kap = read_file(chart);
        for (const char *table : {"NGT", "DSK"}) {
            const auto colours = header_table(kap, table);
            ASSERT_FALSE(colours.empty()) << chart << " has no " << table << "/";
            const RunResult ours = run({ZARN_TOOL_BIN, "kap", "decode", "--palette", table, chart, dir.file("z.ppm")});
            ASSERT_EQ(ours.status, 0) << ours.err;
            int zw = 0, zh = 0;
            const std::string rgb = pnm_samples(read_file(dir.file("z.ppm")), &zw, &zh);
            ASSERT_EQ(zw, w);
            ASSERT_EQ(zh, h);
            ASSERT_EQ(rgb.size(), index.size() * 3);
            size_t differing = 0, first = 0;
            for (size_t i = 0; i < index.size(); ++i) {
                // GDAL's index i is the header's entry i + 1.
                const auto it = colours.find(uint8_t(index[i]) + 1);
                const std::array<uint8_t, 3> want = it == colours.end() ? std::array<uint8_t, 3>{0, 0, 0} : it->second;
                if ((uint8_t(rgb[3 * i]) != want[0] || uint8_t(rgb[3 * i + 1]) != want[1] ||
                     uint8_t(rgb[3 * i + 2]) != want[2]) && differing++ == 0)
                    first = i;
            }
            EXPECT_EQ(differing, 0u) << chart << " " << table << ": first at pixel " << first % w << "," << first / w;
        }
    }
}
