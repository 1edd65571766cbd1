// A TIFF's Orientation tag (274) is no part of how GDAL reads a GeoTIFF: it hands the pixels
// in the order the file stores them and places them by the geo keys alone, for every one of
// the eight values. zarn-tool geotiff decodes what gdal_translate writes and gives the
// positions gdaltransform gives, for each orientation, stripped and tiled (with tiles cut at
// the image's edges).
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace zarn::test;

namespace {

constexpr int kWidth = 70, kHeight = 40;

// A picture whose every pixel differs from its neighbours and from its mirror images, so
// any flip, turn or block scramble shows.
std::string picture()
{
    std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    for (int r = 0; r < kHeight; ++r)
        for (int c = 0; c < kWidth; ++c) ppm += {char(c * 3), char(r * 5), char(r * c)};
    return ppm;
}

struct Layout {
    const char *label;
    std::vector<std::string> options;
};
const Layout kLayouts[] = {{"strips", {"-co", "BLOCKYSIZE=7"}},
                           {"tiles", {"-co", "TILED=YES", "-co", "BLOCKXSIZE=32", "-co", "BLOCKYSIZE=32"}}};

class TiffOrientation : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        if (!have_program("gdal_translate") || !have_program("gdaltransform") || !have_program("tiffset"))
            GTEST_SKIP() << "GDAL's tools or libtiff's tiffset not installed";
        write_file(dir.file("p.ppm"), picture());
    }

    // The picture as a UTM GeoTIFF in `layout`, tagged with this test's orientation.
    std::string make(const Layout &layout)
    {
        const std::string tif = dir.file(std::string(layout.label) + ".tif");
        std::vector<std::string> argv = {"gdal_translate", "-q", "-a_srs", "EPSG:32618", "-a_ullr", "500000",
                                         "4300000", "500700", "4299600"};
        argv.insert(argv.end(), layout.options.begin(), layout.options.end());
        argv.insert(argv.end(), {dir.file("p.ppm"), tif});
        const RunResult made = run(argv);
        EXPECT_EQ(made.status, 0) << made.err;
        const RunResult tagged = run({"tiffset", "-s", "274", std::to_string(GetParam()), tif});
        EXPECT_EQ(tagged.status, 0) << tagged.err;
        return tif;
    }

    TempDir dir;
};

}  // namespace

TEST_P(TiffOrientation, DecodesThePixelsGdalTranslateWrites)
{
    for (const Layout &layout : kLayouts) {
        SCOPED_TRACE(layout.label);
        const std::string tif = make(layout);
        const RunResult ours = run({ZARN_TOOL_BIN, "geotiff", "decode", tif, dir.file("z.ppm")});
        ASSERT_EQ(ours.status, 0) << ours.err;
        const RunResult gdal = run({"gdal_translate", "-q", "-of", "PNM", tif, dir.file("g.ppm")});
        ASSERT_EQ(gdal.status, 0) << gdal.err;
        const std::string a = read_file(dir.file("z.ppm")), b = read_file(dir.file("g.ppm"));
        ASSERT_EQ(a.size(), b.size());
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "first differing byte " << first;
    }
}

TEST_P(TiffOrientation, PositionsAreGdaltransforms)
{
    const std::string tif = make(kLayouts[1]);
    const std::vector<std::pair<double, double>> at = {
        {0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}, {12.25, 31.5}};
    std::ostringstream input;
    for (const auto &[x, y] : at) input << x + 0.5 << ' ' << y + 0.5 << '\n';
    const RunResult gdal = run({"gdaltransform", "-t_srs", "EPSG:4326", tif}, input.str());
    ASSERT_EQ(gdal.status, 0) << gdal.err;
    std::istringstream lines(gdal.out);
    for (const auto &[x, y] : at) {
        double glon = 0, glat = 0, z = 0;
        ASSERT_TRUE(lines >> glon >> glat >> z) << gdal.out;
        const RunResult ours = run({ZARN_TOOL_BIN, "geotiff", "pixel", tif, std::to_string(x), std::to_string(y)});
        ASSERT_EQ(ours.status, 0) << ours.err;
        double lat = 0, lon = 0;
        ASSERT_EQ(std::sscanf(ours.out.c_str(), "%lf %lf", &lat, &lon), 2) << ours.out;
        EXPECT_NEAR(lat, glat, 1.01e-7) << x << " " << y;
        EXPECT_NEAR(lon, glon, 1.01e-7) << x << " " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(AllEight, TiffOrientation, ::testing::Range(1, 9),
                         [](const auto &info) { return "orientation_" + std::to_string(info.param); });
