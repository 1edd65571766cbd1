// The steering figures against hand computations on the WGS 84 ellipsoid: legs along the
// equator and a meridian (both geodesics), where the perpendicular from the boat is a meridian
// arc or nearly a parallel arc whose lengths follow from the ellipsoid's radii of curvature.
#include "route/nav_figures.h"
#include "objects/waypoint.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kA = 6378137.0;
constexpr double kE2 = 0.00669437999014;
constexpr double kDeg = 3.14159265358979323846 / 180.0;
// Meridian radius of curvature at the equator, and the prime vertical's at latitude phi.
const double kM0 = kA * (1 - kE2);
double prime_vertical(double phi) { return kA / std::sqrt(1 - kE2 * std::sin(phi * kDeg) * std::sin(phi * kDeg)); }

TEST(NavFigures, CrossTrackAndAlongTrackOnGeodesicLegs)
{
    struct Row {
        const char *what;
        NavPosition boat, from, to;
        double xte, along, tolerance;
    } rows[] = {
        // North of an eastbound leg on the equator: left of it, by a meridian arc of 0.01 deg.
        {"left of an eastbound equator leg", {0.01, 0.5}, {0, 0}, {0, 1}, -kM0 * 0.01 * kDeg, kA * 0.5 * kDeg, 0.01},
        {"right of an eastbound equator leg", {-0.02, 0.25}, {0, 0}, {0, 1}, kM0 * 0.02 * kDeg, kA * 0.25 * kDeg, 0.05},
        // East of a northbound leg on the meridian: right of it, by nearly a parallel arc.
        {"right of a northbound meridian leg", {0.5, 0.01}, {0, 0}, {1, 0},
         prime_vertical(0.5) * std::cos(0.5 * kDeg) * 0.01 * kDeg, kM0 * 0.5 * kDeg, 0.5},
        {"on the leg", {0, 0.3}, {0, 0}, {0, 1}, 0.0, kA * 0.3 * kDeg, 0.01},
        // A westbound leg: north of it is to its right.
        {"right of a westbound leg", {0.01, 0.5}, {0, 1}, {0, 0}, kM0 * 0.01 * kDeg, kA * 0.5 * kDeg, 0.01},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const NavFigures f = nav_figures(r.boat, 0, 0, r.from, r.to, 0);
        EXPECT_NEAR(f.xte_m, r.xte, r.tolerance);
        EXPECT_NEAR(f.along_m, r.along, r.tolerance);
    }
}

TEST(NavFigures, SpeedMadeGoodTimeToGoAndTheRouteLeft)
{
    const NavPosition from{0, 0}, to{0, 1}, boat{0, 0.5};
    const double dist = kA * 0.5 * kDeg;
    struct Row {
        const char *what;
        double sog, cog, vmg;
        bool closing;
    } rows[] = {
        {"straight at it", 5, 90, 5, true},
        {"sixty degrees off", 5, 150, 2.5, true},
        {"square to it", 5, 0, 0, false},
        {"opening", 5, 270, -5, false},
        {"stopped", 0, 90, 0, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        const NavFigures f = nav_figures(boat, r.sog, r.cog, from, to, 1000.0);
        EXPECT_NEAR(f.distance_m, dist, 0.01);
        EXPECT_NEAR(f.bearing, 90.0, 1e-9);
        EXPECT_NEAR(f.vmg_mps, r.vmg, 1e-9);
        EXPECT_NEAR(f.route_left_m, dist + 1000.0, 0.01);
        ASSERT_EQ(f.ttg_s.has_value(), r.closing);
        if (r.closing) {
            EXPECT_NEAR(*f.ttg_s, dist / r.vmg, 1e-6);
            EXPECT_NEAR(*f.route_ttg_s, (dist + 1000.0) / r.vmg, 1e-6);
        }
    }
}

TEST(NavFigures, AWaypointIsReachedWithinItsRadiusOrAcrossThePerpendicular)
{
    const NavPosition from{0, 0}, to{0, 0.01};  // a leg of 1113 m
    struct Row {
        const char *what;
        NavPosition boat;
        double radius;
        bool reached;
    } rows[] = {
        {"100 m short, radius 150", {0, 0.01 - 100 / (kA * kDeg)}, 150, true},
        {"100 m short, radius 50", {0, 0.01 - 100 / (kA * kDeg)}, 50, false},
        {"passing 200 m wide, not yet abeam", {0.0018, 0.0099}, 150, false},
        {"passing 200 m wide, just past abeam", {0.0018, 0.01001}, 150, true},
        {"far off the leg before its end", {0.05, 0.005}, 150, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(nav_waypoint_reached(nav_figures(r.boat, 0, 0, from, to, 0), r.radius), r.reached);
    }
}

TEST(NavFigures, RouteLengthAfterAWaypoint)
{
    std::vector<Waypoint> route(3);
    route[1].longitude = 1;
    route[2].longitude = 2;
    EXPECT_NEAR(route_length_after(route, 0), kA * 2 * kDeg, 0.01);
    EXPECT_NEAR(route_length_after(route, 1), kA * 1 * kDeg, 0.01);
    EXPECT_EQ(route_length_after(route, 2), 0.0);
}

TEST(NavFigures, AlarmRadiusTexts)
{
    struct Row {
        const char *text;
        std::optional<double> metres;
    } rows[] = {{"150", 150.0}, {"150m", 150.0}, {" 200 M ", 200.0}, {"0.5nm", 926.0},
                {"1.2 km", 1200.0}, {"100ft", 30.48}, {"10 yd", 9.144}, {"", std::nullopt},
                {"abc", std::nullopt}, {"-5", std::nullopt}, {"150 parsecs", std::nullopt}};
    for (const Row &r : rows) {
        SCOPED_TRACE(r.text);
        const auto got = parse_alarm_radius(r.text);
        ASSERT_EQ(got.has_value(), r.metres.has_value());
        if (got) EXPECT_NEAR(*got, *r.metres, 1e-9);
    }
}

}  // namespace
