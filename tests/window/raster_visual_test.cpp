// A real chart drawn on the screens a 24-bit TrueColor server never shows: a colormap of
// 256 cells (writable or fixed), 15- and 16-bit pixels, grey ramps. The view must show
// GDAL's decode within what each screen can show of a colour.
#include "tests/harness/harness.h"
#include "tests/window/raster_reference.h"

#include <gtest/gtest.h>

#include <X11/X.h>

#include <cstdlib>
#include <filesystem>

using namespace zarn::test;

namespace {

struct VisualCase {
    const char *label;
    int depth;
    int visual_class;
    // Per channel: how far the nearest colour the screen has may lie (5 bits: half a step of
    // 8.2; a fixed 3-3-2 colormap: half of blue's step of 85; grey: rounding of the weights).
    int tolerance;
};
void PrintTo(const VisualCase &c, std::ostream *os) { *os << c.label; }

class ChartOnVisual : public ::testing::TestWithParam<VisualCase> {};

}  // namespace

TEST_P(ChartOnVisual, ShowsGdalsColoursWithinTheScreensReach)
{
    const VisualCase c = GetParam();
    const std::string name = "12205_1.KAP";
    const std::string chart = data_path("charts/12205/" + name);
    if (chart.empty()) GTEST_SKIP() << "real chart not found: " << name;
    if (!have_program("gdal_translate") || !have_program("gdalinfo") || !have_program("Xvfb"))
        GTEST_SKIP() << "needs gdal_translate, gdalinfo and Xvfb";
    int map_w = 0, map_h = 0;
    ASSERT_TRUE(gdal_size(chart, map_w, map_h));

    TempDir maps;
    std::filesystem::create_symlink(chart, maps.file(name));
    write_file(maps.file("map.db"), "");
    XServer x(c.depth, c.visual_class);
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=" + lower_case(name) + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) != "Kelvor Map Viewer - [none]"; }))
        << v.output();
    const XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);
    const Rect area = x.geometry(draw);

    const int zoom = 4;   // a chart opens at zoom 4 from its top-left corner
    TempDir work;
    std::string error;
    const MapWindow ref = gdal_window(chart, 0, 0, area.width * zoom, area.height * zoom, map_w,
                                      map_h, {"-expand", "rgb"}, work.path(), error);
    ASSERT_EQ(error, "");
    const int cols = std::min(area.width, (map_w + zoom - 1) / zoom);
    const int rows = std::min(area.height, (map_h + zoom - 1) / zoom);

    // Grey screens show the luminance; colour screens each channel.
    const bool grey = c.visual_class == StaticGray || c.visual_class == GrayScale;
    auto diff = [&](Rgb got, Rgb want) {
        if (grey) {
            const int lum = (want.r * 299 + want.g * 587 + want.b * 114) / 1000;
            return std::max({std::abs(got.r - lum), std::abs(got.g - lum), std::abs(got.b - lum)});
        }
        return std::max({std::abs(got.r - want.r), std::abs(got.g - want.g),
                         std::abs(got.b - want.b)});
    };
    int worst = 0;
    std::string where;
    // The splash may cover the view at first: wait for the picture to settle.
    const bool close = wait_until([&] {
        const Image shot = x.capture({area.x, area.y, cols, rows});
        if (shot.width() != cols || shot.height() != rows) return false;
        worst = 0;
        for (int y = 0; y < rows; ++y)
            for (int col = 0; col < cols; ++col) {
                const Rgb want = ref.at(col * zoom, y * zoom), got = shot.at(col, y);
                const int d = diff(got, want);
                if (d > worst) {
                    worst = d;
                    std::ostringstream os;
                    os << "view pixel (" << col << ", " << y << ") is " << got << ", GDAL "
                       << want;
                    where = os.str();
                }
            }
        return worst <= c.tolerance;
    }, milliseconds(40000), milliseconds(250));
    if (!close) v.save_screenshot(std::string("visual-") + c.label);
    EXPECT_TRUE(close) << "worst channel difference " << worst << " (allowed " << c.tolerance
                       << "): " << where << "\n" << v.output();
}

INSTANTIATE_TEST_SUITE_P(
    Screens, ChartOnVisual,
    ::testing::Values(VisualCase{"pseudocolor_8", 8, PseudoColor, 0},
                      VisualCase{"truecolor_16", 16, TrueColor, 4},
                      VisualCase{"truecolor_15", 15, TrueColor, 4},
                      VisualCase{"staticcolor_8", 8, StaticColor, 43},
                      VisualCase{"grayscale_8", 8, GrayScale, 1},
                      VisualCase{"staticgray_8", 8, StaticGray, 1}),
    [](const auto &info) { return std::string(info.param.label); });
