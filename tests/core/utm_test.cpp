// Transverse Mercator, UTM and UPS as tables in the manner of PROJ's gie files: each row
// is a position, the grid values expected (reference values on WGS 84 unless a datum is
// named) and a tolerance; the inverse must give the position back.
#include "geo/datum.h"
#include "geo/utm.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

using zarn::test::run;

namespace {

// Every test works on WGS 84 unless it names another datum.
class Utm : public ::testing::Test {
protected:
    GridEllipsoid g = GridEllipsoidOfDatum(kDatumWgs84);
};

struct ForwardCase {
    double lat, lon;
    const char *zone;
    double easting, northing;   // NAN: only the zone is checked
    double tolerance;           // metres
};

// Values given to 0.1 m are checked to half of that.
const ForwardCase kForward[] = {
    {45.0, 3.0, "31 T", 500000.0, 4982950.4, 0.05},
    {45.0, -75.0, "18 T", 500000.0, 4982950.4, 0.05},
    {40.7128, -74.006, "18 T", 583959.4, 4507351.0, 0.05},
    {-33.8688, 151.2093, "56 H", 334368.6, 6250948.3, 0.05},
    {-10.0, -45.0, "23 L", 500000.0, 8894587.5, 0.05},
    {0.0, 0.0, "31 N", 166021.4, 0.0, 0.05},
    // Bands: C from -80, X from 72 up to 84 inclusive; no regional zone exceptions
    // (Norway's 32 V and Svalbard's 31/33/35/37 X are plain 6-degree zones here).
    {82.0, 10.0, "32 X", NAN, NAN, 0},
    {84.0, 0.0, "31 X", NAN, NAN, 0},
    {72.0, 0.0, "31 X", NAN, NAN, 0},
    {71.9999, 0.0, "31 W", NAN, NAN, 0},
    {-80.0, 0.0, "31 C", NAN, NAN, 0},
    {-72.0001, 0.0, "31 C", NAN, NAN, 0},
    {-72.0, 0.0, "31 D", NAN, NAN, 0},
    {-0.0001, 0.0, "31 M", NAN, NAN, 0},
    {60.0, 5.0, "31 V", NAN, NAN, 0},
    {78.0, 9.0, "32 X", NAN, NAN, 0},
    // Zones: floor, so western longitudes fall into their own zone; +180 is zone 1.
    {10.0, -180.0, "01 P", NAN, NAN, 0},
    {10.0, 180.0, "01 P", NAN, NAN, 0},
    {10.0, 179.9999, "60 P", NAN, NAN, 0},
    {10.0, -0.0001, "30 P", NAN, NAN, 0},
    {10.0, 6.0, "32 P", NAN, NAN, 0},
    {10.0, 186.0, "02 P", NAN, NAN, 0},   // beyond the date line: the zone of that meridian
    // Polar grid beyond 84 N and 80 S, lettered by hemisphere and east/west.
    {84.0001, 0.0, "00 Z", NAN, NAN, 0},
    {-80.0001, 0.0, "00 B", NAN, NAN, 0},
    {85.0, 45.0, "00 Z", 2392767.7, 1607232.3, 0.05},
    {89.0, -120.0, "00 Y", NAN, NAN, 0},
    {-85.0, -100.0, "00 A", NAN, NAN, 0},
    {90.0, 0.0, "00 Z", 2000000.0, 2000000.0, 1e-6},
    {-90.0, -1.0, "00 A", 2000000.0, 2000000.0, 1e-6},
};

TEST_F(Utm, ForwardTable)
{
    for (const auto &c : kForward) {
        char zone[kUtmZoneTextSize];
        double e = 0, n = 0;
        LatLonToUtm(g, c.lat, c.lon, zone, sizeof zone, &e, &n);
        EXPECT_STREQ(zone, c.zone) << c.lat << ", " << c.lon;
        if (!std::isnan(c.easting)) {
            EXPECT_NEAR(e, c.easting, c.tolerance) << c.lat << ", " << c.lon;
            EXPECT_NEAR(n, c.northing, c.tolerance) << c.lat << ", " << c.lon;
        }
    }
}

TEST_F(Utm, ShortZoneBufferIsNeverOverrun)
{
    char zone[8];
    std::memset(zone, 'x', sizeof zone);
    double e, n;
    LatLonToUtm(g, 45.0, -75.0, zone, 3, &e, &n);
    EXPECT_STREQ(zone, "18");
    EXPECT_EQ(zone[3], 'x');
}

struct TextCase {
    const char *zone, *easting, *northing;
    double lat, lon, tolerance;   // degrees
};

const TextCase kTextInverse[] = {
    {"18", "583959.372", "4507350.998", 40.7128, -74.006, 1e-6},
    {"18 T", "583959.372", "4507350.998", 40.7128, -74.006, 1e-6},
    {"31", "500000", "4982950.4", 45.0, 3.0, 1e-6},
    {"00", "2392767.7", "1607232.3", 85.0, 45.0, 2e-6},
    {"00 Z", "2392767.688", "1607232.312", 85.0, 45.0, 1e-7},
    // A southern band letter reads the false northing back out, so the texts shown by
    // the forward conversion locate the same place again.
    {"56 H", "334368.634", "6250948.345", -33.8688, 151.2093, 1e-7},
    {"23 l", "500000", "8894587.509", -10.0, -45.0, 1e-7},
    {"00 A", "1452981.254", "1903545.836", -85.0, -100.0, 1e-7},
};

TEST_F(Utm, TextInverseTable)
{
    for (const auto &c : kTextInverse) {
        double lat = 0, lon = 0;
        UtmTextToLatLon(g, c.zone, c.easting, c.northing, &lat, &lon);
        EXPECT_NEAR(lat, c.lat, c.tolerance) << c.zone << " " << c.easting << " " << c.northing;
        EXPECT_NEAR(lon, c.lon, c.tolerance) << c.zone << " " << c.easting << " " << c.northing;
    }
}

// Near the poles a grid position far from its zone's meridian lies across the date line;
// its longitude is named within -180 .. 180 (PROJ's cs2cs gives -155.68 and 165.99 for
// these; the series is less exact this far out).
TEST_F(Utm, InverseAcrossTheDateLineIsNormalised)
{
    const struct {
        const char *zone, *easting, *northing;
        double lon;
    } cases[] = {{"60 X", "834000", "9350000", -155.68}, {"1 C", "166000", "1100000", 165.99}};
    for (const auto &c : cases) {
        double lat = 0, lon = 0;
        UtmTextToLatLon(g, c.zone, c.easting, c.northing, &lat, &lon);
        EXPECT_GE(lon, -180.0) << c.zone;
        EXPECT_LT(lon, 180.0) << c.zone;
        EXPECT_NEAR(lon, c.lon, 0.1) << c.zone;
    }
}

// Without a band letter a northing is a northern-hemisphere value, even one that the
// forward conversion wrote for a southern position.
TEST_F(Utm, NorthingWithoutBandIsNorthern)
{
    double lat, lon;
    UtmTextToLatLon(g, "56", "334368.634", "6250948.345", &lat, &lon);
    EXPECT_GT(lat, 50.0);
    UtmTextToLatLon(g, "56 H", "334368.634", "6250948.345", &lat, &lon);
    EXPECT_LT(lat, 0.0);
}

TEST_F(Utm, TextsWithoutNumbersCountAsZero)
{
    double lat, lon, lat0, lon0;
    UtmTextToLatLon(g, "31 N", "", "x", &lat, &lon);
    TmInverse(g, -kUtmFalseEasting, 0, 0, 3, kUtmScale, &lat0, &lon0);
    EXPECT_DOUBLE_EQ(lat, lat0);
    EXPECT_DOUBLE_EQ(lon, lon0);
    // A zone number far out of range must not overflow on the way to its meridian.
    UtmTextToLatLon(g, "99999999999", "500000", "0", &lat, &lon);
    EXPECT_NEAR(lat, 0.0, 1e-9);
    // (its meridian, named within -180 .. 180)
    const double meridian = 6.0 * 2147483647 - 183;
    EXPECT_NEAR(lon, meridian - 360 * std::floor((meridian + 180) / 360), 1e-3);
}

// The quarter meridian of WGS 84 is 10001965.729 m; the arc is exactly 0 at the equator.
TEST_F(Utm, MeridianArc)
{
    double a, e2;
    EllipsoidParameters(kEllipsoidWgs84, &a, &e2);
    EXPECT_EQ(MeridianArc(0.0, a, e2), 0.0);
    EXPECT_NEAR(MeridianArc(M_PI / 2, a, e2), 10001965.729, 0.01);
    EXPECT_NEAR(MeridianArc(-M_PI / 4, a, e2), -MeridianArc(M_PI / 4, a, e2), 1e-9);
    // 45 degrees on WGS 84 (with k0 = 0.9996 this is the 4982950.4 m northing above).
    EXPECT_NEAR(MeridianArc(M_PI / 4, a, e2) * kUtmScale, 4982950.400, 0.001);
}

// A Transverse Mercator with its origin off the equator, on another ellipsoid: the
// Ordnance Survey's worked example (Airy 1830, true origin 49 N 2 W, k0 0.9996012717,
// false origin 400000 m E, -100000 m N): 52°39'27.2531"N 1°43'4.5177"E is
// E 651409.903, N 313177.270.
TEST_F(Utm, TransverseMercatorOffTheEquator)
{
    g = GridEllipsoidOfDatum(75);   // "Ord Srvy Grt Britn"
    const double lat = 52 + 39 / 60.0 + 27.2531 / 3600, lon = 1 + 43 / 60.0 + 4.5177 / 3600;
    double x, y;
    TmForward(g, lat, lon, 49, -2, 0.9996012717, &x, &y);
    EXPECT_NEAR(x + 400000, 651409.903, 0.002);
    EXPECT_NEAR(y - 100000, 313177.270, 0.002);
    // 3.7 degrees from the central meridian the series inverse is good to 1e-7 degrees.
    double lat2, lon2;
    TmInverse(g, x, y, 49, -2, 0.9996012717, &lat2, &lon2);
    EXPECT_NEAR(lat2, lat, 1e-7);
    EXPECT_NEAR(lon2, lon, 1e-7);
}

// The projections follow the selected datum's ellipsoid: NAD27 (Clarke 1866) puts
// 45 N 75 W at northing 4982733.209 m (PROJ, +a=6378206.4 +rf=294.9786982).
TEST_F(Utm, ForwardFollowsTheDatum)
{
    char zone[kUtmZoneTextSize];
    double e, n;
    g = GridEllipsoidOfDatum(61);
    LatLonToUtm(g, 45.0, -75.0, zone, sizeof zone, &e, &n);
    EXPECT_STREQ(zone, "18 T");
    EXPECT_NEAR(n, 4982733.209, 0.001);
    LatLonToUtm(g, 40.7128, -74.006, zone, sizeof zone, &e, &n);
    EXPECT_NEAR(e, 583961.617, 0.001);
    EXPECT_NEAR(n, 4507139.624, 0.001);
    g = GridEllipsoidOfDatum(kDatumWgs84);
    LatLonToUtm(g, 45.0, -75.0, zone, sizeof zone, &e, &n);
    EXPECT_NEAR(n, 4982950.400, 0.001);
}

// Forward then inverse over the whole UTM area and both polar caps.
TEST_F(Utm, RoundTripGrid)
{
    for (double lat = -89.5; lat <= 89.5; lat += 0.5) {
        for (double lon = -179.75; lon < 180; lon += 1.3) {
            char zone[kUtmZoneTextSize];
            double e, n;
            LatLonToUtm(g, lat, lon, zone, sizeof zone, &e, &n);
            char es[64], ns[64];
            std::snprintf(es, sizeof es, "%.6f", e);
            std::snprintf(ns, sizeof ns, "%.6f", n);
            double lat2, lon2;
            UtmTextToLatLon(g, zone, es, ns, &lat2, &lon2);
            ASSERT_NEAR(lat2, lat, 1e-7) << zone << " " << es << " " << ns;
            if (std::fabs(lat) < 89.9) {
                ASSERT_NEAR(lon2, lon, 1e-7) << zone << " " << es << " " << ns;
            }
        }
    }
}

TEST_F(Utm, PolarInverseAtThePoleAndOnItsAxes)
{
    struct {
        double e, n, lat, lon;
    } rows[] = {
        {2000000, 2000000, 90, 90},          // the pole itself: longitude +90
        {2100000, 2000000, NAN, 90},         // due "east" of the pole
        {1900000, 2000000, NAN, -90},
        {2000000, 1900000, NAN, 0},          // towards Greenwich
        {2000000, 2100000, NAN, 180},
    };
    for (const auto &r : rows) {
        double lat, lon;
        UpsInverse(g, r.e, r.n, &lat, &lon);
        if (!std::isnan(r.lat)) {
            EXPECT_NEAR(lat, r.lat, 1e-12);
        }
        EXPECT_NEAR(lon, r.lon, 1e-12) << r.e << " " << r.n;
        EXPECT_GT(lat, 0);
    }
}

// zarn-tool utm: lines in, lines out, in the formats the cross-checks read.
TEST(UtmTool, ForwardAndInverse)
{
    auto r = run({ZARN_TOOL_BIN, "utm", "fwd"}, "40.7128 -74.006\n\n-33.8688 151.2093\n85 45\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "18 T 583959.372 4507350.998\n56 H 334368.634 6250948.345\n"
                     "00 Z 2392767.688 1607232.312\n");
    // Grid values to the millimetre give the position to about 1e-8 degrees.
    r = run({ZARN_TOOL_BIN, "utm", "inv"},
            "18 T 583959.372 4507350.998\n18 583959.372 4507350.998\n56H 334368.634 6250948.345\n");
    EXPECT_EQ(r.status, 0) << r.err;
    const double expected[3][2] = {{40.7128, -74.006}, {40.7128, -74.006}, {-33.8688, 151.2093}};
    const char *p = r.out.c_str();
    for (const auto &e : expected) {
        double lat = 0, lon = 0;
        int used = 0;
        ASSERT_EQ(std::sscanf(p, "%lf %lf\n%n", &lat, &lon, &used), 2) << r.out;
        EXPECT_NEAR(lat, e[0], 1e-7);
        EXPECT_NEAR(lon, e[1], 1e-7);
        p += used;
    }
    EXPECT_EQ(*p, '\0');
    const auto point = r.out.find('.'), blank = r.out.find(' ');
    EXPECT_EQ(blank - point, 10u) << "nine decimals: " << r.out;
    // --datum takes WGS 84 positions to that datum's grid: cs2cs gives 499966.330 4982735.924
    // for NAD27 CONUS (Clarke 1866, +towgs84=-8,160,176); inv brings the grid back to WGS 84.
    r = run({ZARN_TOOL_BIN, "utm", "fwd", "--datum", "61"}, "45 -75\n");
    double e = 0, n = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "18 T %lf %lf\n", &e, &n), 2) << r.out;
    EXPECT_NEAR(e, 499966.330, 0.01);
    EXPECT_NEAR(n, 4982735.924, 0.01);
    r = run({ZARN_TOOL_BIN, "utm", "inv", "--datum", "61"}, "18 T 499966.330 4982735.924\n");
    double lat = 0, lon = 0;
    ASSERT_EQ(std::sscanf(r.out.c_str(), "%lf %lf", &lat, &lon), 2) << r.out;
    EXPECT_NEAR(lat, 45.0, 1e-7);
    EXPECT_NEAR(lon, -75.0, 1e-7);
}

TEST(UtmTool, BadInputIsRefused)
{
    struct Bad {
        std::vector<std::string> args;
        const char *input, *message;
    };
    const Bad cases[] = {
        {{"fwd"}, "45 x\n", "line 1: expected LAT LON"},
        {{"fwd"}, "45 3\n91 3\n", "line 2: expected -90 <= LAT <= 90"},
        {{"fwd"}, "45 3 7\n", "line 1: expected LAT LON"},
        {{"inv"}, "61 500000 0\n", "line 1: expected ZONE"},
        {{"inv"}, "18 I 500000 0\n", "line 1: expected ZONE"},
        {{"inv"}, "00 T 500000 0\n", "line 1: expected ZONE"},
        {{"inv"}, "18 T 500000\n", "line 1: expected ZONE"},
        {{"inv"}, "18 T 500000 north\n", "line 1: expected ZONE"},
        {{"fwd", "--datum", "102"}, "45 3\n", "datum index 0..101"},
        {{"fwd", "--datum"}, "45 3\n", "datum index 0..101"},
        {{"sideways"}, "", "unexpected argument 'sideways'"},
        {{}, "", "fwd or inv expected"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> argv = {ZARN_TOOL_BIN, "utm"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = run(argv, c.input);
        EXPECT_EQ(r.status, 1) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
