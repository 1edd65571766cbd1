// Real maps drawn on the screens a 24-bit TrueColor server never shows: a colormap of 256
// cells (writable or fixed), 15- and 16-bit pixels, grey ramps. The view must show GDAL's
// decode within what each screen can show of a colour: a palette chart within one colour
// step, an RGB image of thousands of colours (more than a colormap holds) close on average.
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
    const char *map;    // under the data folder: a chart (.KAP) or an RGB GeoTIFF
    // Per channel: how far the nearest colour the screen has may lie from GDAL's, at worst
        // (5 bits: half a step of 8.2, a whole one where RGB values are cut to 5 bits; a fixed
    // 3-3-2 colormap: half of blue's step of 85; grey: rounding of the weights, and for RGB
    // images the viewer's own weights 11, 16, 5 / 32) and on average (-1: no bound).
    int worst;
    double mean;
    bool nicecol = true;   // off: RGB images keep their colours on grey screens too
};
void PrintTo(const VisualCase &c, std::ostream *os) { *os << c.label; }

class MapOnVisual : public ::testing::TestWithParam<VisualCase> {};

// How far `got` lies from GDAL's `want`: per channel on colour screens, from its luminance
// on grey ones.
int difference(Rgb got, Rgb want, bool grey)
{
    if (grey) {
        const int lum = (want.r * 299 + want.g * 587 + want.b * 114) / 1000;
        return std::max({std::abs(got.r - lum), std::abs(got.g - lum), std::abs(got.b - lum)});
    }
    return std::max({std::abs(got.r - want.r), std::abs(got.g - want.g), std::abs(got.b - want.b)});
}

}  // namespace

TEST_P(MapOnVisual, ShowsGdalsColoursWithinTheScreensReach)
{
    const VisualCase c = GetParam();
    const std::string file = data_path(c.map);
    if (file.empty()) GTEST_SKIP() << "real map not found: " << c.map;
    if (!have_program("gdal_translate") || !have_program("gdalinfo") || !have_program("Xvfb"))
        GTEST_SKIP() << "needs gdal_translate, gdalinfo and Xvfb";
    int map_w = 0, map_h = 0;
    ASSERT_TRUE(gdal_size(file, map_w, map_h));

    const std::string name = std::filesystem::path(file).filename();
    const bool chart = name.ends_with(".KAP");
    TempDir maps;
    std::filesystem::create_symlink(file, maps.file(name));
    write_file(maps.file("map.db"), "");
    if (!chart)
        write_file(maps.file("map.des"), "Visual test\n" + name +
                                             "\nDRG\n383000N0763000W, 0, 0\n"
                                             "370000N0750000W, 500, 400\n\n");
    XServer x(c.depth, c.visual_class);
    Viewer::Options o;
    o.mapdir = maps.path();
    if (!c.nicecol) o.general = {"nicecol=off"};
    o.sections = "[Maps]\r\ncurrent=" + (chart ? lower_case(name) : "map.des") + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) != "Kelvor Map Viewer - [none]"; }))
        << v.output();
    const XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);
    const Rect area = x.geometry(draw);

    const int zoom = 4;   // a raster map opens at zoom 4 from its top-left corner
    TempDir work;
    std::string error;
    const MapWindow ref =
        gdal_window(file, 0, 0, area.width * zoom, area.height * zoom, map_w, map_h,
                    chart ? std::vector<std::string>{"-expand", "rgb"}
                          : std::vector<std::string>{"-b", "1", "-b", "2", "-b", "3"},
                    work.path(), error);
    ASSERT_EQ(error, "");
    const int cols = std::min(area.width, (map_w + zoom - 1) / zoom);
    const int rows = std::min(area.height, (map_h + zoom - 1) / zoom);

    const bool grey = c.visual_class == StaticGray || c.visual_class == GrayScale;
    int worst = 0;
    double mean = 0;
    std::string where;
    // The splash may cover the view at first: wait for the picture to settle.
    const bool close = wait_until([&] {
        const Image shot = x.capture({area.x, area.y, cols, rows});
        if (shot.width() != cols || shot.height() != rows) return false;
        worst = 0;
        long total = 0;
        for (int y = 0; y < rows; ++y)
            for (int col = 0; col < cols; ++col) {
                const Rgb want = ref.at(col * zoom, y * zoom), got = shot.at(col, y);
                const int d = difference(got, want, grey);
                total += d;
                if (d > worst) {
                    worst = d;
                    std::ostringstream os;
                    os << "view pixel (" << col << ", " << y << ") is " << got << ", GDAL "
                       << want;
                    where = os.str();
                }
            }
        mean = double(total) / (double(cols) * rows);
        return (c.worst < 0 || worst <= c.worst) && (c.mean < 0 || mean <= c.mean);
    }, milliseconds(40000), milliseconds(250));
    if (!close) v.save_screenshot(std::string("visual-") + c.label);
    EXPECT_TRUE(close) << "channel difference worst " << worst << " (allowed " << c.worst
                       << "), mean " << mean << " (allowed " << c.mean << "); worst at "
                       << where << "\n" << v.output();
}

constexpr const char *kChart = "charts/12205/12205_1.KAP";
constexpr const char *kRgb = "geotiff/CoastwatchSST-geotiff.tif";

INSTANTIATE_TEST_SUITE_P(
    Screens, MapOnVisual,
    ::testing::Values(VisualCase{"chart_pseudocolor_8", 8, PseudoColor, kChart, 0, -1},
                      VisualCase{"chart_truecolor_16", 16, TrueColor, kChart, 4, -1},
                      VisualCase{"chart_truecolor_15", 15, TrueColor, kChart, 4, -1},
                      VisualCase{"chart_staticcolor_8", 8, StaticColor, kChart, 43, -1},
                      VisualCase{"chart_grayscale_8", 8, GrayScale, kChart, 1, -1},
                      VisualCase{"chart_staticgray_8", 8, StaticGray, kChart, 1, -1},
                      // A colormap of 256 cells cannot hold the image's 4748 colours: the
                      // most frequent ones form a palette, the rest take their nearest, so
                      // only the average is bounded (the colours of a private colormap that
                      // nothing installs lay 130 to 175 off on average; cutting every colour
                      // to fewer bits, 7 to 30).
                      VisualCase{"rgb_pseudocolor_8", 8, PseudoColor, kRgb, -1, 6},
                      VisualCase{"rgb_truecolor_16", 16, TrueColor, kRgb, 8, -1},
                      VisualCase{"rgb_staticcolor_8", 8, StaticColor, kRgb, -1, 40},
                      VisualCase{"rgb_grayscale_8", 8, GrayScale, kRgb, 16, -1},
                      VisualCase{"rgb_grayscale_8_nicecol_off", 8, GrayScale, kRgb, -1, 2,
                                 false}),
    [](const auto &info) { return std::string(info.param.label); });
