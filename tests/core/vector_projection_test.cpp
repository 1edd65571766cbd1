// The vector projection in integer microdegrees: the set-up for a view, both conversions,
// the outcodes, and the driver's view arithmetic.
#include "vector/projection.h"
#include "vector/vector_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

VectorMap view(double lat, double lon, double lat_span, double lon_span, int w, int h)
{
    VectorMap m;
    m.centerLat = float(lat);
    m.centerLon = float(lon);
    m.latSpan = float(lat_span);
    m.lonSpan = float(lon_span);
    m.width = w;
    m.height = h;
    SetupProjection(m);
    return m;
}

TEST(VectorProjection, WashingtonInA512By256Window)
{
    VectorMap m = view(38.9, -77.0, 0.23, 0.4, 512, 256);
    EXPECT_EQ(m.shift, 0);
    EXPECT_EQ(FixedCos(38900000 - 115000), 1596);   // the view edge nearest the equator
    EXPECT_EQ(m.microPerPixel, 898);                 // the height decides
    EXPECT_EQ(m.scale, 294925u);
    EXPECT_EQ(m.halfWidth, 230000);
    EXPECT_FLOAT_EQ(m.latSpan, 0.23f);
    // The longitude span grows to the window's aspect at the reference latitude.
    EXPECT_NEAR(m.lonSpan, 0.590, 0.001);
    // The centre lands in the middle of the window.
    int x, y;
    LatLonToPixel(m, 38900000, -77000000, &x, &y);
    EXPECT_EQ(x, 256);
    EXPECT_EQ(y, 128);
    EXPECT_LT(m.viewWest, -77000000);
    EXPECT_GT(m.viewEast, -77000000);
}

TEST(VectorProjection, AViewAcrossTheEquatorFitsAtTheEquator)
{
    EXPECT_EQ(FixedCos(0), 2048);
    VectorMap m = view(2.0, 20.0, 8.0, 10.0, 500, 500);
    // The longitude span decides: 10 degrees over 500 pixels at c = 2048.
    EXPECT_EQ(m.shift, 5);
    EXPECT_EQ(m.microPerPixel, 20000);
    EXPECT_FLOAT_EQ(m.latSpan, 10.0f);
}

TEST(VectorProjection, AViewReachingAPoleShowsTheWholeGlobe)
{
    VectorMap polar = view(80.0, 10.0, 30.0, 40.0, 400, 300);
    EXPECT_EQ(polar.globeLonSpan, 360.0f);
    EXPECT_EQ(polar.shift, 10);
    EXPECT_EQ(polar.clipNorth, 90000000);
    VectorMap world = view(0, 0, 180, 360, 1024, 768);
    EXPECT_EQ(world.globeLonSpan, 360.0f);
    VectorMap city = view(38.9, -77.0, 0.23, 0.4, 512, 256);
    EXPECT_LT(city.globeLonSpan, 1.0f);
}

TEST(VectorProjection, PixelsAndPositionsRoundTrip)
{
    struct Case {
        double lat, lon, lat_span, lon_span;
    } cases[] = {{38.9, -77.0, 0.23, 0.4}, {45, 10, 10, 20}, {-33.9, 151.2, 2, 3}, {0, 0, 180, 360},
                 {60, 179.5, 4, 8}};
    for (const auto &c : cases) {
        VectorMap m = view(c.lat, c.lon, c.lat_span, c.lon_span, 640, 480);
        for (int px : {5, 100, 320, 600})
            for (int py : {5, 240, 470}) {
                double lat = 99, lon = 999;
                if (!PixelToLatLon(m, px, py, &lat, &lon)) continue;
                int x, y;
                LatLonToPixel(m, int32_t(std::lround(lat * 1e6)), int32_t(std::lround(lon * 1e6)), &x, &y);
                EXPECT_NEAR(x, px, 1) << c.lat << "," << c.lon << " pixel " << px << "," << py;
                EXPECT_NEAR(y, py, 1) << c.lat << "," << c.lon << " pixel " << px << "," << py;
                EXPECT_LE(std::fabs(lon), 180.0);
            }
    }
}

TEST(VectorProjection, PixelsBeyondThePoleGiveNoPosition)
{
    VectorMap m = view(85, 0, 20, 40, 400, 400);
    double lat = 1.5, lon = 2.5;
    EXPECT_FALSE(PixelToLatLon(m, 200, 0, &lat, &lon));
    EXPECT_EQ(lat, 1.5);
    EXPECT_EQ(lon, 2.5);
}

TEST(VectorProjection, AViewAcross180DegreesWrapsItsEdges)
{
    VectorMap m = view(0, 179, 10, 10, 400, 400);
    EXPECT_GT(m.viewWest, m.viewEast);
    EXPECT_GT(m.viewWest, 170000000);
    EXPECT_LT(m.viewEast, -170000000);
    // Points either side of 180 degrees land either side of the centre.
    int xw, xe, y;
    LatLonToPixel(m, 0, 178000000, &xw, &y);
    LatLonToPixel(m, 0, -178000000, &xe, &y);
    EXPECT_LT(xw, 200);
    EXPECT_GT(xe, 200);
    EXPECT_NEAR(xe - xw, 160, 2);   // 4 degrees of a 10-degree view 400 pixels wide
}

TEST(VectorProjection, OutcodesCountTheClipBoundsAsInside)
{
    VectorMap m = view(0, 0, 10, 10, 100, 100);
    struct Case {
        int32_t rel, lat;
        int code;
    } cases[] = {
        {0, 0, 0},
        {m.clipWest, m.clipNorth, 0},
        {m.clipEast, m.clipSouth, 0},
        {m.clipWest - 1, 0, kOutWest},
        {m.clipEast + 1, 0, kOutEast},
        {0, m.clipNorth + 1, kOutNorth},
        {0, m.clipSouth - 1, kOutSouth},
        {m.clipEast + 1, m.clipSouth - 1, kOutEast | kOutSouth},
    };
    for (const auto &c : cases) EXPECT_EQ(Outcode(m, c.rel, c.lat), c.code) << c.rel << "," << c.lat;
}

TEST(VectorProjection, TheDividerAgreesWithIntegerDivision)
{
    const uint32_t divisors[] = {1, 2, 3, 7, 898, 1000, 4097, 65535, 599999, 1000003, 89999999, 2147483647u};
    const int64_t numerators[] = {0, 1, -1, 897, 898, 899, -898, -899, 123456789, -123456789,
                                  359999999, -359999999, 2147483647, -2147483647, 4294967295LL};
    for (uint32_t d : divisors) {
        ExactDivider div;
        div.set(d);
        for (int64_t n : numerators) EXPECT_EQ(div.divide(n), int32_t(n / int64_t(d))) << n << " / " << d;
        for (int64_t n = -3 * int64_t(d) - 5; n <= 3 * int64_t(d) + 5; n += std::max<int64_t>(1, d / 7))
            EXPECT_EQ(div.divide(n), int32_t(n / int64_t(d))) << n << " / " << d;
    }
}

TEST(VectorView, CornersGiveCentreAndSpansAndZoomsComeBack)
{
    VectorView v;
    ViewFromCorners(v, 39.0, -77.2, 38.77, -76.8);
    EXPECT_NEAR(v.lat, 38.885, 1e-12);
    EXPECT_NEAR(v.lon, -77.0, 1e-12);
    EXPECT_NEAR(v.lat_span, 0.23, 1e-12);
    EXPECT_NEAR(v.lon_span, 0.4, 1e-12);
    ScaleView(v, 0.5);
    ScaleView(v, 2);
    EXPECT_NEAR(v.lat_span, 0.23, 1e-12);
    EXPECT_NEAR(v.lon_span, 0.4, 1e-12);
    ScaleView(v, 4);
    EXPECT_NEAR(v.lon_span, 1.6, 1e-12);
}

TEST(VectorView, ARectangleAcross180DegreesStaysThere)
{
    VectorView v;
    ViewFromRectangle(v, 10, 175, -10, -175);
    EXPECT_NEAR(v.lon, 180, 1e-9);
    EXPECT_NEAR(v.lon_span, 10, 1e-9);
    ViewFromRectangle(v, 10, 178, -10, -172);
    EXPECT_NEAR(v.lon, -177, 1e-9);
    ViewFromRectangle(v, 40, -80, 30, -70);   // an ordinary rectangle: plain means
    EXPECT_NEAR(v.lon, -75, 1e-9);
    EXPECT_NEAR(v.lat, 35, 1e-9);
    EXPECT_NEAR(v.lat_span, 10, 1e-9);
}

}  // namespace
