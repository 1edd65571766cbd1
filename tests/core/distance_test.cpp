// Distance, bearing, unit conversion and the measure read-out, as tables of positions and
// the values expected with their tolerances. Distances and courses are geodesics on WGS 84;
// the expected figures are those of PROJ's geod (geod -I +ellps=WGS84 -f %.9f), to 1 mm and
// 1e-6 degrees (tests/xcheck/geod_xcheck.cpp compares fresh random points with it).
#include "geo/distance.h"
#include "geo/geodesic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct DistanceCase {
    double lat1, lon1, lat2, lon2;
    double km, tolerance;
};

constexpr double kMillimetre = 1e-6;   // in kilometres

const DistanceCase kDistances[] = {
    // A degree along the equator and along the meridian differ on the ellipsoid.
    {0, 0, 0, 1, 111.319491, kMillimetre},
    {0, 0, 1, 0, 110.574389, kMillimetre},
    {10, 10, 10, 10, 0.0, 0.0},
    {0, 0, 0, 180, 20003.931459, kMillimetre},   // antipodes: half a meridian, over a pole
    {0, 0, 0, -180, 20003.931459, kMillimetre},
    {90, 0, -90, 0, 20003.931459, kMillimetre},
    {51.5074, -0.1278, 40.7128, -74.006, 5585.233579, kMillimetre},
    {37, -76, 37.1, -75.9, 14.222847, kMillimetre},
    // Across the 180 degree meridian the short way.
    {-10, 179, -10, -179, 219.278392, kMillimetre},
    // A full turn of longitude comes back to the start.
    {45, 10, 45, 370, 0.0, 1e-9},
    // A latitude past a pole (a calibration extrapolated off the map) is taken as the pole.
    {95, 0, 89, 0, 111.693865, kMillimetre},
};

TEST(Distance, Table)
{
    for (const auto &c : kDistances)
        EXPECT_NEAR(Distance(c.lat1, c.lon1, c.lat2, c.lon2), c.km, c.tolerance)
            << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
}

// Rounding near the antipode must not leave asin's domain.
TEST(Distance, NearlyAntipodalPointsStayFinite)
{
    for (double d = -1e-7; d <= 1e-7; d += 1e-9) {
        const double km = Distance(33.3 + d, 44.4, -33.3, 44.4 - 180 + d);
        ASSERT_TRUE(std::isfinite(km));
        ASSERT_LE(km, 20003.931459 + kMillimetre);
    }
}

struct BearingCase {
    double lat1, lon1, lat2, lon2;
    double degrees;
};

// Initial courses, 0 to below 360 (geod prints -180 .. 180).
const BearingCase kBearings[] = {
    {45, 10, 46, 11, 34.760406964},     // a plane lat/lon angle would say 45
    {37, -76, 37.1, -75.9, 38.683324031},
    {10, 10, 10, 9, 270.086826240},     // along a parallel the course is not quite west
    {10, 10, 9, 10, 180.0},
    {10, 10, 11, 10, 0.0},
    {10, 10, 10, 11, 89.913173760},
    {10, 10, 10, 10, 0.0},              // equal positions read north
    {10, 10, 9, 9, 224.875208817},
    {10, 10, 11, 9, 315.387751066},
    {-10, 179, -10, -179, 90.173665392},   // across the 180 degree meridian: east, not west
    {45, 10, 45, 370, 0.0},
};

TEST(Bearing, Table)
{
    for (const auto &c : kBearings)
        EXPECT_NEAR(Bearing(c.lat1, c.lon1, c.lat2, c.lon2), c.degrees, 1e-6)
            << c.lat1 << "," << c.lon1 << " -> " << c.lat2 << "," << c.lon2;
}

TEST(Bearing, NeverReaches360)
{
    for (double tiny : {-1e-300, -1e-20, -5e-324}) {
        const double b = Bearing(0, 0, 1, tiny);
        EXPECT_GE(b, 0.0);
        EXPECT_LT(b, 360.0);
    }
}

TEST(Units, FromText)
{
    struct {
        const char *text;
        int units;
    } rows[] = {{"english", 1}, {"metric", 2}, {"METRIC", 2}, {"Nautical", 3},
                {"metrics", 1}, {"", 1},       {nullptr, 1},  {"unknown", 1}};
    for (const auto &r : rows)
        EXPECT_EQ(UnitsFromText(r.text), r.units) << (r.text ? r.text : "(null)");
    EXPECT_STREQ(kUnitsNames[2], "metric");
}

struct UnitCase {
    int units;
    double km;
    double shown;
    double tolerance;
    const char *distance, *altitude, *speed;
};

const UnitCase kUnits[] = {
    {1, 10.0, 6.2137, 0.0001, "mi", "feet", "mph"},
    {1, 1609.347, 1000.0, 1e-9, "mi", "feet", "mph"},   // 1.609347 km to the mile
    {2, 10.0, 10.0, 0.0, "Km", "meters", "kmh"},
    {3, 10.0, 5.3996, 0.0001, "nm", "feet", "knots"},
    {3, 1.852, 1.0, 1e-12, "nm", "feet", "knots"},
    {0, 10.0, 10.0, 0.0, "Km", "feet", "mph"},
};

TEST(Units, ConversionsAndLabels)
{
    for (const auto &c : kUnits) {
        EXPECT_NEAR(KmToDisplayDistance(c.km, c.units), c.shown, c.tolerance) << c.units;
        EXPECT_STREQ(DistanceUnitLabel(c.units), c.distance);
        EXPECT_STREQ(AltitudeUnitLabel(c.units), c.altitude);
        EXPECT_STREQ(SpeedUnitLabel(c.units), c.speed);
    }
    EXPECT_NEAR(MetresToDisplayAltitude(1000, kUnitsEnglish), 3280.8399, 0.0001);
    EXPECT_NEAR(MetresToDisplayAltitude(1000, kUnitsNautical), 3280.8399, 0.0001);
    EXPECT_EQ(MetresToDisplayAltitude(1000, kUnitsMetric), 1000.0);
    EXPECT_NEAR(KnotsToDisplaySpeed(10, kUnitsEnglish), 11.507773, 1e-6);
    EXPECT_NEAR(KnotsToDisplaySpeed(10, kUnitsMetric), 18.52, 1e-12);
    EXPECT_EQ(KnotsToDisplaySpeed(10, kUnitsNautical), 10.0);
}

// The longitude of the point on the equator `km` east of 0, 0 (a geodesic due east on the
// equator stays on it).
double east_of_origin(double km)
{
    return GeodesicDirect(0, 0, 90, km * 1000).longitude;
}

struct MeasureCase {
    double lat2, lon2;
    int units;
    const char *text;
};

TEST(MeasureText, Table)
{
    const MeasureCase rows[] = {
        {0, east_of_origin(12.34), 2, "  12.3 Km  090\xB0"},
        {0, east_of_origin(10.0), 1, "  6.2 mi  090\xB0"},
        {0, east_of_origin(10.0), 3, "  5.4 nm  090\xB0"},
        {-0.1, 0, 2, "  11.1 Km  180\xB0"},
        {0.1, -0.1, 3, "  8.5 nm  315\xB0"},
        {0.0001, 0.00001, 2, "  0.0 Km  006\xB0"},
        {0, 0, 2, "  0.0 Km  000\xB0"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(std::string(MeasureTextLatLon(0, 0, r.lat2, r.lon2, r.units).c_str()), r.text)
            << r.lat2 << "," << r.lon2;
}

// The pixel form converts both pixels through the view's conversion first. Fixture: a
// view of 0.01 degrees per pixel with its top-left corner at 10 N 20 E; geod gives 110.605 km
// from 10 N to 9 N and 109.803 km for the degree of longitude along 9.5 N.
void fixture_view(int x, int y, double *lat, double *lon)
{
    *lat = 10 - y * 0.01;
    *lon = 20 + x * 0.01;
}

TEST(MeasureText, FromViewPixels)
{
    const auto t = MeasureText(0, 0, 0, 100, kUnitsMetric, fixture_view);
    EXPECT_STREQ(t.c_str(), "  110.6 Km  180\xB0");
    const auto u = MeasureText(50, 50, 150, 50, kUnitsMetric, fixture_view);
    EXPECT_STREQ(u.c_str(), "  109.8 Km  090\xB0");
}

}  // namespace
