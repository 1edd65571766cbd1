// Real NOAA charts named as the current map open at zoom 4 from their top-left corner, and
// the map area shows exactly GDAL's decode of the same panel taken every 4th pixel.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

using namespace zarn::test;

namespace {

struct Ppm {
    int width = 0, height = 0;
    std::string rgb;
    Rgb at(int x, int y) const
    {
        size_t i = (size_t(y) * width + x) * 3;
        return {uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
    }
};

// Reads a binary P6 file with maxval 255.
bool read_ppm(const std::string &path, Ppm &out)
{
    std::string bytes = read_file(path);
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> out.width >> out.height >> maxval;
    if (magic != "P6" || maxval != 255 || out.width <= 0 || out.height <= 0) return false;
    in.get();
    size_t at = static_cast<size_t>(in.tellg());
    size_t need = size_t(out.width) * out.height * 3;
    if (bytes.size() < at + need) return false;
    out.rgb = bytes.substr(at, need);
    return true;
}

std::string chart_path(const std::string &name)
{
    for (const char *dir : {"charts/12205/", "charts/single/"}) {
        std::string p = data_path(std::string(dir) + name);
        if (!p.empty()) return p;
    }
    return {};
}

struct ChartCase {
    const char *name;
    bool as_written;   // [Maps] current names the file as it is on disk, not folded
};

void PrintTo(const ChartCase &c, std::ostream *os) { *os << c.name << (c.as_written ? " as written" : ""); }

class ChartView : public ::testing::TestWithParam<ChartCase> {};

}  // namespace

TEST_P(ChartView, OpensAtZoom4EqualToGdalEveryFourthPixel)
{
    const std::string name = GetParam().name;
    const std::string chart = chart_path(name);
    if (chart.empty()) GTEST_SKIP() << "real chart not found: " << name;
    if (!have_program("gdal_translate") || !have_program("Xvfb"))
        GTEST_SKIP() << "needs gdal_translate and Xvfb";

    // The map directory links the real file under its upper-case name; the profile names it
    // in lower case, as the map history keeps chart names, or as a user writes it.
    TempDir maps;
    std::filesystem::create_symlink(chart, maps.file(name));
    write_file(maps.file("map.db"), "");
    std::string lower = name;
    for (char &c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));

    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=" + (GetParam().as_written ? name : lower) + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    // The title becomes the chart's own once it is open.
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) != "Kelvor Map Viewer - [none]"; }))
        << v.output();
    XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);
    Rect area = x.geometry(draw);

    // GDAL decodes the part of the panel the view shows at zoom 4.
    TempDir work;
    const int zoom = 4;
    auto info = run({ZARN_TOOL_BIN, "kap", "info", chart});
    ASSERT_EQ(info.status, 0) << info.err;
    int width = 0, height = 0;
    {
        auto at = info.out.find("size");
        ASSERT_NE(at, std::string::npos) << info.out;
        ASSERT_EQ(std::sscanf(info.out.c_str() + at, "size: %d x %d", &width, &height), 2) << info.out;
    }
    int cols = std::min(area.width, (width + zoom - 1) / zoom);
    int rows = std::min(area.height, (height + zoom - 1) / zoom);
    int src_w = std::min(width, cols * zoom), src_h = std::min(height, rows * zoom);
    auto gdal = run({"gdal_translate", "-q", "-of", "PNM", "-expand", "rgb", "-srcwin", "0", "0",
                     std::to_string(src_w), std::to_string(src_h), chart, work.file("ref.ppm")});
    ASSERT_EQ(gdal.status, 0) << gdal.err;
    Ppm ref;
    ASSERT_TRUE(read_ppm(work.file("ref.ppm"), ref));

    // The splash may still cover the view at first; wait until the map area settles on
    // the expected picture.
    Rect shown{area.x, area.y, cols, rows};
    size_t mismatches = 0;
    Rgb first_got, first_want;
    int first_x = -1, first_y = -1;
    bool same = wait_until([&] {
        Image img = x.capture(shown);
        if (img.width() != cols || img.height() != rows) return false;
        mismatches = 0;
        first_x = -1;
        for (int y = 0; y < rows; ++y)
            for (int c = 0; c < cols; ++c) {
                Rgb want = ref.at(c * zoom, y * zoom), got = img.at(c, y);
                if (got == want) continue;
                if (!mismatches++) {
                    first_x = c; first_y = y; first_got = got; first_want = want;
                }
            }
        return mismatches == 0;
    }, milliseconds(40000), milliseconds(250));
    if (!same) v.save_screenshot("chart-" + name);
    EXPECT_TRUE(same) << mismatches << " of " << cols * rows << " pixels differ; first at ("
                      << first_x << ", " << first_y << "): " << first_got << " instead of "
                      << first_want;
}

INSTANTIATE_TEST_SUITE_P(RealCharts, ChartView,
                         ::testing::Values(ChartCase{"12205_1.KAP", false}, ChartCase{"12205_2.KAP", false},
                                           ChartCase{"12205_3.KAP", false}, ChartCase{"12205_4.KAP", false},
                                           ChartCase{"12205_5.KAP", false}, ChartCase{"12205_6.KAP", false},
                                           ChartCase{"12205_7.KAP", false}, ChartCase{"12205_8.KAP", false},
                                           ChartCase{"12205_10.KAP", false}, ChartCase{"12205_11.KAP", false},
                                           ChartCase{"12205_12.KAP", false}, ChartCase{"14988_2.KAP", false},
                                           ChartCase{"14988_2.KAP", true}, ChartCase{"12205_5.KAP", true}),
                         [](const auto &info) {
                             std::string n = info.param.name;
                             return n.substr(0, n.find('.')) + (info.param.as_written ? "_AsWritten" : "");
                         });
