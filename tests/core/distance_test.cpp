// Distance, bearing, unit conversion and the measure read-out, as tables of positions and
// the values expected with their tolerances.
#include "geo/distance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

struct DistanceCase {
    double lat1, lon1, lat2, lon2;
    double km, tolerance;
};

const DistanceCase kDistances[] = {
    {0, 0, 0, 1, 111.1949, 0.0001},     // one degree on the 6371 km sphere
    {0, 0, 1, 0, 111.1949, 0.0001},
    {10, 10, 10, 10, 0.0, 0.0},
    {0, 0, 0, 180, 20015.0868, 0.0001},  // half the circumference
    {0, 0, 0, -180, 20015.0868, 0.0001},
    {90, 0, -90, 0, 20015.0868, 0.0001},
    {51.5074, -0.1278, 40.7128, -74.006, 5570.23, 0.01},
    // Longitudes are not wrapped: a full turn comes back to the start.
    {45, 10, 45, 370, 0.0, 1e-9},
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
        ASSERT_LE(km, 20015.0869);
    }
}

struct BearingCase {
    double lat1, lon1, lat2, lon2;
    double degrees;
};

const BearingCase kBearings[] = {
    {45, 10, 46, 11, 45.0},   // the plane bearing, not the great-circle 35
    {10, 10, 10, 9, 270.0},
    {10, 10, 9, 10, 180.0},
    {10, 10, 11, 10, 0.0},
    {10, 10, 10, 11, 90.0},
    {10, 10, 10, 10, 0.0},
    {10, 10, 9, 9, 225.0},
    {10, 10, 11, 9, 315.0},
    {-10, 179, -10, -179, 270.0},   // not wrapped across the date line
};

TEST(Bearing, Table)
{
    for (const auto &c : kBearings)
        EXPECT_DOUBLE_EQ(Bearing(c.lat1, c.lon1, c.lat2, c.lon2), c.degrees)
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

// A point due east of another on the equator, `km` away on the 12742 km sphere.
double east_of_origin(double km)
{
    return 2 * std::asin(std::sin(km / 12742.0)) / 0.017453292519943295 ;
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
// view of 0.01 degrees per pixel with its top-left corner at 10 N 20 E; a degree of
// longitude at 9.5 N is 111.195 cos 9.5 = 109.67 km.
void fixture_view(int x, int y, double *lat, double *lon)
{
    *lat = 10 - y * 0.01;
    *lon = 20 + x * 0.01;
}

TEST(MeasureText, FromViewPixels)
{
    const auto t = MeasureText(0, 0, 0, 100, kUnitsMetric, fixture_view);
    EXPECT_STREQ(t.c_str(), "  111.2 Km  180\xB0");
    const auto u = MeasureText(50, 50, 150, 50, kUnitsMetric, fixture_view);
    EXPECT_STREQ(u.c_str(), "  109.7 Km  090\xB0");
}

}  // namespace
