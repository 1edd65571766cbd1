// GeoTIFFs placed only by ground control points, made here from the real GeoTIFF: zarn-tool
// geotiff gives the positions gdaltransform gives by GDAL's default polynomial (first order
// below six points, exact through three, least squares above; second order from six), at
// the corners and at random pixels, both ways: pixel to WGS 84 to 1e-7 degrees, and WGS 84
// to pixel (GDAL's reverse fit) to a thousandth of a pixel. Too few points, or points on a
// line, are refused with a message, as GDAL refuses them.
#include "tests/testutil/fresh_random.h"
#include "tests/testutil/gcp_fixture.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace zarn::test;

namespace {

using Pixels = std::vector<std::pair<double, double>>;

// Spread over the 512 x 402 image, in GDAL's convention.
const Pixels kSpread = {{0, 0},     {512, 0},   {0, 402},   {512, 402}, {256, 200}, {100, 300},
                        {400, 80},  {50, 150},  {300, 350}, {450, 250}, {200, 50},  {150, 220}};

struct GcpCase {
    const char *label;
    size_t points;                   // the first this many of kSpread
    const char *srs;                 // the points' CRS
    std::vector<std::string> options;
};
void PrintTo(const GcpCase &c, std::ostream *os) { *os << c.label; }

class GcpGeoTiff : public ::testing::TestWithParam<GcpCase> {
protected:
    void SetUp() override
    {
        ZARN_REQUIRE_DATA("geotiff/CoastwatchSST-geotiff.tif");
        if (!have_program("gdal_translate") || !have_program("gdaltransform"))
            GTEST_SKIP() << "GDAL's tools not installed";
    }
    std::string make(size_t points, const char *srs, const std::vector<std::string> &options = {})
    {
        const std::string tif = dir.file("gcp.tif");
        const Pixels pixels(kSpread.begin(), kSpread.begin() + long(points));
        const std::string error =
            make_gcp_geotiff(data_path("geotiff/CoastwatchSST-geotiff.tif"), tif, pixels, srs, options);
        EXPECT_EQ(error, "");
        return tif;
    }
    TempDir dir;
};

std::vector<std::vector<double>> numbers(const std::string &text, size_t per_line)
{
    std::vector<std::vector<double>> rows;
    std::istringstream in(text);
    std::vector<double> row(per_line);
    while (true) {
        for (double &v : row)
            if (!(in >> v)) return rows;
        rows.push_back(row);
    }
}

}  // namespace

TEST_P(GcpGeoTiff, PositionsAreGdaltransformsBothWays)
{
    const GcpCase &c = GetParam();
    const std::string tif = make(c.points, c.srs, c.options);
    const RunResult info = run({ZARN_TOOL_BIN, "geotiff", "info", tif});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_NE(info.out.find("placed by: " + std::to_string(c.points) + " control points"), std::string::npos)
        << info.out;

    // zarn's convention: 0 0 is the centre of the top-left pixel.
    std::vector<std::pair<double, double>> at = {{-0.5, -0.5}, {511.5, -0.5}, {-0.5, 401.5}, {511.5, 401.5}};
    std::mt19937_64 rng = fresh_random("geotiff gcps");
    std::uniform_real_distribution<double> ux(-0.5, 511.5), uy(-0.5, 401.5);
    for (int i = 0; i < 30; ++i) at.emplace_back(ux(rng), uy(rng));
    std::ostringstream forward;
    forward.precision(17);
    for (const auto &[x, y] : at) forward << x + 0.5 << ' ' << y + 0.5 << '\n';
    const RunResult gdal = run({"gdaltransform", "-t_srs", "EPSG:4326", tif}, forward.str());
    ASSERT_EQ(gdal.status, 0) << gdal.err;
    const auto lonlat = numbers(gdal.out, 3);
    ASSERT_EQ(lonlat.size(), at.size()) << gdal.out;
    std::ostringstream reverse;
    reverse.precision(17);
    for (const auto &p : lonlat) reverse << p[0] << ' ' << p[1] << '\n';
    const RunResult gdal_back = run({"gdaltransform", "-i", "-t_srs", "EPSG:4326", tif}, reverse.str());
    ASSERT_EQ(gdal_back.status, 0) << gdal_back.err;
    const auto pixels = numbers(gdal_back.out, 3);
    ASSERT_EQ(pixels.size(), at.size()) << gdal_back.out;

    for (size_t i = 0; i < at.size(); ++i) {
        char xs[64], ys[64], las[64], los[64];
        std::snprintf(xs, sizeof xs, "%.10f", at[i].first);
        std::snprintf(ys, sizeof ys, "%.10f", at[i].second);
        const RunResult ours = run({ZARN_TOOL_BIN, "geotiff", "pixel", tif, xs, ys});
        ASSERT_EQ(ours.status, 0) << ours.err;
        double lat = 0, lon = 0;
        ASSERT_EQ(std::sscanf(ours.out.c_str(), "%lf %lf", &lat, &lon), 2) << ours.out;
        EXPECT_NEAR(lat, lonlat[i][1], 1.01e-7) << "pixel " << xs << " " << ys;
        EXPECT_NEAR(lon, lonlat[i][0], 1.01e-7) << "pixel " << xs << " " << ys;

        std::snprintf(las, sizeof las, "%.12f", lonlat[i][1]);
        std::snprintf(los, sizeof los, "%.12f", lonlat[i][0]);
        const RunResult back = run({ZARN_TOOL_BIN, "geotiff", "position", tif, las, los});
        ASSERT_EQ(back.status, 0) << back.err;
        double bx = 0, by = 0;
        ASSERT_EQ(std::sscanf(back.out.c_str(), "%lf %lf", &bx, &by), 2) << back.out;
        EXPECT_NEAR(bx, pixels[i][0] - 0.5, 0.0015) << las << " " << los;
        EXPECT_NEAR(by, pixels[i][1] - 0.5, 0.0015) << las << " " << los;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Made, GcpGeoTiff,
    ::testing::Values(GcpCase{"three_geographic_exact", 3, "EPSG:4326", {}},
                      GcpCase{"five_utm_least_squares", 5, "EPSG:32616", {}},
                      GcpCase{"nine_geographic_second_order", 9, "EPSG:4326", {}},
                      GcpCase{"twelve_utm_on_pixel_centres", 12, "EPSG:32616", {"-mo", "AREA_OR_POINT=Point"}}),
    [](const auto &info) { return std::string(info.param.label); });

using GcpGeoTiffRefused = GcpGeoTiff;

TEST_F(GcpGeoTiffRefused, TooFewPointsOrPointsOnALineSayWhy)
{
    struct Row {
        const char *label;
        Pixels pixels;
        const char *why;
    } rows[] = {
        {"one point", {{0, 0}}, "It has 1 control point, and at least 3 are needed to place it."},
        {"two points", {{0, 0}, {512, 402}}, "It has 2 control points, and at least 3 are needed to place it."},
        {"on a line", {{0, 0}, {100, 100}, {200, 200}, {300, 300}}, "lie on one line"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.label);
        const std::string tif = dir.file("few.tif");
        ASSERT_EQ(make_gcp_geotiff(data_path("geotiff/CoastwatchSST-geotiff.tif"), tif, r.pixels, "EPSG:4326"), "");
        // GDAL cannot place it either.
        EXPECT_NE(run({"gdaltransform", "-t_srs", "EPSG:4326", tif}, "10 10\n").status, 0);
        const RunResult ours = run({ZARN_TOOL_BIN, "geotiff", "pixel", tif, "10", "10"});
        EXPECT_EQ(ours.status, 1);
        EXPECT_NE(ours.err.find("placed only by ground control points"), std::string::npos) << ours.err;
        EXPECT_NE(ours.err.find(r.why), std::string::npos) << ours.err;
        EXPECT_NE(ours.err.find("Calibrate Map"), std::string::npos) << ours.err;
    }
}
