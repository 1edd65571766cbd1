// GeoTIFFs placed by their own geo keys: zarn-tool geotiff gives the WGS 84 position GDAL's
// gdaltransform gives, at the corners and at random pixels, for variants of the real GeoTIFF
// made here in the CRSs maps come in; and decodes the pixels gdal_translate writes, from the
// full image and from an overview.
#include "tests/testutil/fresh_random.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace zarn::test;

namespace {

struct Variant {
    const char *label;
    std::vector<std::string> make;       // program and options; source and output appended
    std::vector<std::string> reference;  // gdal_translate options writing what zarn decodes
};
void PrintTo(const Variant &v, std::ostream *os) { *os << v.label; }

const std::vector<std::string> kRgb = {"-b", "1", "-b", "2", "-b", "3"};

struct Size {
    int w = 0, h = 0;
};

Size tiff_size(const std::string &info)
{
    Size s;
    const size_t at = info.find("size: ");
    if (at != std::string::npos) std::sscanf(info.c_str() + at, "size: %d x %d", &s.w, &s.h);
    return s;
}

class GeoTiffKeys : public ::testing::TestWithParam<Variant> {
protected:
    void SetUp() override
    {
        ZARN_REQUIRE_DATA("geotiff/CoastwatchSST-geotiff.tif");
        if (!have_program("gdal_translate") || !have_program("gdalwarp") || !have_program("gdaltransform"))
            GTEST_SKIP() << "GDAL's tools not installed";
        std::vector<std::string> argv = GetParam().make;
        argv.push_back(data_path("geotiff/CoastwatchSST-geotiff.tif"));
        argv.push_back(tif = dir.file("v.tif"));
        const RunResult made = run(argv);
        ASSERT_EQ(made.status, 0) << made.err;
    }
    TempDir dir;
    std::string tif;
};

}  // namespace

TEST_P(GeoTiffKeys, PositionsAreGdaltransformsAtCornersAndRandomPixels)
{
    const RunResult info = run({ZARN_TOOL_BIN, "geotiff", "info", tif});
    ASSERT_EQ(info.status, 0) << info.err;
    const Size s = tiff_size(info.out);
    ASSERT_GT(s.w, 0) << info.out;
    // Image positions in zarn's convention (0 0 the centre of the top-left pixel).
    std::vector<std::pair<double, double>> at = {{-0.5, -0.5}, {s.w - 0.5, -0.5}, {-0.5, s.h - 0.5},
                                                 {s.w - 0.5, s.h - 0.5}, {0, 0}};
    std::mt19937_64 rng = fresh_random("geotiff keys");
    std::uniform_real_distribution<double> ux(-0.5, s.w - 0.5), uy(-0.5, s.h - 0.5);
    for (int i = 0; i < 40; ++i) at.emplace_back(ux(rng), uy(rng));
    std::ostringstream input;
    input.precision(17);
    for (const auto &[x, y] : at) input << x + 0.5 << ' ' << y + 0.5 << '\n';
    const RunResult gdal = run({"gdaltransform", "-t_srs", "EPSG:4326", tif}, input.str());
    ASSERT_EQ(gdal.status, 0) << gdal.err;
    std::istringstream lines(gdal.out);
    for (const auto &[x, y] : at) {
        double glon = 0, glat = 0, z = 0;
        ASSERT_TRUE(lines >> glon >> glat >> z) << gdal.out;
        char xs[64], ys[64];
        std::snprintf(xs, sizeof xs, "%.10f", x);
        std::snprintf(ys, sizeof ys, "%.10f", y);
        const RunResult ours = run({ZARN_TOOL_BIN, "geotiff", "pixel", tif, xs, ys});
        ASSERT_EQ(ours.status, 0) << ours.err;
        double lat = 0, lon = 0;
        ASSERT_EQ(std::sscanf(ours.out.c_str(), "%lf %lf", &lat, &lon), 2) << ours.out;
        EXPECT_NEAR(lat, glat, 1.01e-7) << "pixel " << xs << " " << ys;
        EXPECT_NEAR(lon, glon, 1.01e-7) << "pixel " << xs << " " << ys;
        // And back: the position gives the pixel again.
        char las[64], los[64];
        std::snprintf(las, sizeof las, "%.12f", glat);
        std::snprintf(los, sizeof los, "%.12f", glon);
        const RunResult back = run({ZARN_TOOL_BIN, "geotiff", "position", tif, las, los});
        ASSERT_EQ(back.status, 0) << back.err;
        double bx = 0, by = 0;
        ASSERT_EQ(std::sscanf(back.out.c_str(), "%lf %lf", &bx, &by), 2) << back.out;
        EXPECT_NEAR(bx, x, 0.0015) << las << " " << los;
        EXPECT_NEAR(by, y, 0.0015) << las << " " << los;
    }
}

TEST_P(GeoTiffKeys, DecodesThePixelsGdalTranslateWrites)
{
    const RunResult info = run({ZARN_TOOL_BIN, "geotiff", "info", tif});
    ASSERT_EQ(info.status, 0) << info.err;
    const Size s = tiff_size(info.out);
    // The full image, and where the file has one, the first overview at step 2.
    std::vector<int> steps = {1};
    if (info.out.find("overviews: 0") == std::string::npos) steps.push_back(2);
    for (int step : steps) {
        const RunResult ours = run({ZARN_TOOL_BIN, "geotiff", "decode", tif, dir.file("z.ppm"), "--step",
                                    std::to_string(step)});
        ASSERT_EQ(ours.status, 0) << ours.err;
        std::vector<std::string> argv = {"gdal_translate", "-q", "-of", "PNM"};
        argv.insert(argv.end(), GetParam().reference.begin(), GetParam().reference.end());
        if (step > 1)
            argv.insert(argv.end(), {"-outsize", std::to_string((s.w + step - 1) / step),
                                     std::to_string((s.h + step - 1) / step)});
        argv.insert(argv.end(), {tif, dir.file("g.ppm")});
        const RunResult gdal = run(argv);
        ASSERT_EQ(gdal.status, 0) << gdal.err;
        const std::string a = read_file(dir.file("z.ppm")), b = read_file(dir.file("g.ppm"));
        ASSERT_EQ(a.size(), b.size()) << "step " << step;
        size_t differing = 0, first = 0;
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i] != b[i] && differing++ == 0) first = i;
        EXPECT_EQ(differing, 0u) << "step " << step << ", first differing byte " << first;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Made, GeoTiffKeys,
    ::testing::Values(
        Variant{"cog_web_mercator",
                {"gdalwarp", "-q", "-t_srs", "EPSG:3857", "-of", "COG", "-co", "BLOCKSIZE=128", "-co",
                 "OVERVIEW_RESAMPLING=NEAREST"},
                kRgb},
        Variant{"utm", {"gdalwarp", "-q", "-t_srs", "EPSG:32616"}, kRgb},
        // Texas South Central, NAD83, in US survey feet.
        Variant{"state_plane_us_feet", {"gdalwarp", "-q", "-t_srs", "EPSG:2278", "-co", "TILED=YES"}, kRgb},
        Variant{"geographic", {"gdalwarp", "-q", "-t_srs", "EPSG:4326"}, kRgb},
        // A projection of no EPSG code: user-defined keys.
        Variant{"user_defined_lcc",
                {"gdalwarp", "-q", "-t_srs", "+proj=lcc +lat_1=20 +lat_2=30 +lat_0=25 +lon_0=-90 +datum=WGS84 +units=m"},
                kRgb},
        Variant{"jpeg_in_tiff",
                {"gdal_translate", "-q", "-co", "COMPRESS=JPEG", "-co", "PHOTOMETRIC=YCBCR", "-co", "TILED=YES"}, kRgb},
        Variant{"sixteen_bit",
                {"gdal_translate", "-q", "-ot", "UInt16", "-scale", "0", "255", "0", "65535", "-co", "COMPRESS=DEFLATE"},
                {"-b", "1", "-b", "2", "-b", "3", "-ot", "Byte", "-scale", "0", "65535", "0", "255"}}),
    [](const auto &info) { return std::string(info.param.label); });
