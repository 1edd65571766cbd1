// The trail's thinning: a day at 1 Hz stays small, every fix stays within the tolerance of
// the line drawn, old fixes go, and a fix older than the last starts afresh.
#include "trail/track_trail.h"

#include "geo/geodesic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

struct Course {
    const char *name;
    // Position after t seconds.
    std::function<TrailPoint(int)> at;
    int seconds;
    std::size_t most_points;   // what the line may hold at most
};

TrailPoint along(double lat, double lon, double course, double metres, int t)
{
    const GeodesicPoint p = GeodesicDirect(lat, lon, course, metres);
    return {p.latitude, p.longitude, static_cast<double>(t)};
}

// Worst distance of any fix from the line drawn.
double worst_offset(const std::vector<TrailPoint> &fixes, const std::vector<TrailPoint> &line)
{
    double worst = 0;
    for (const TrailPoint &f : fixes) {
        double best = 1e18;
        for (std::size_t i = 0; i + 1 < line.size(); ++i) best = std::min(best, TrailOffsetMetres(line[i], line[i + 1], f));
        if (line.size() == 1) best = TrailLocalMetres(line[0], f);
        worst = std::max(worst, best);
    }
    return worst;
}

TEST(TrackTrail, ThinsADayAtOneHertzAndKeepsEveryFixNearTheLine)
{
    const double kn6 = 6 * 1852.0 / 3600.0;   // metres per second
    const std::vector<Course> courses = {
        {"straight at 6 kn", [&](int t) { return along(37.0, -76.3, 20.0, kn6 * t, t); }, 86400, 400},
        // A 500 m square, sailed over and over: every corner is a kept point.
        {"squares", [&](int t) {
             const double s = std::fmod(kn6 * t, 2000.0);
             const int side = static_cast<int>(s / 500.0);
             const GeodesicPoint c[4] = {{37.0, -76.3}, GeodesicDirect(37.0, -76.3, 90, 500),
                                         GeodesicDirect(GeodesicDirect(37.0, -76.3, 90, 500).latitude,
                                                        GeodesicDirect(37.0, -76.3, 90, 500).longitude, 0, 500),
                                         GeodesicDirect(37.0, -76.3, 0, 500)};
             const GeodesicPoint a = c[side];
             return along(a.latitude, a.longitude, (90.0 - 90.0 * side + 360.0), s - 500.0 * side, t);
         }, 86400, 86400},
        // A circle of 300 m radius every 5 minutes.
        {"circling", [&](int t) { return along(37.0, -76.3, std::fmod(t * 1.2, 360.0), 300.0, t); }, 86400, 86400},
        // At anchor: a metre or two of wander.
        {"at anchor", [&](int t) { return along(37.0, -76.3, std::fmod(t * 137.0, 360.0), 1.0 + (t % 3), t); }, 86400, 400},
    };
    for (const Course &c : courses) {
        SCOPED_TRACE(c.name);
        TrackTrail trail;
        std::vector<TrailPoint> fixes;
        for (int t = 0; t < c.seconds; ++t) {
            fixes.push_back(c.at(t));
            trail.add(fixes.back().lat, fixes.back().lon, fixes.back().t);
        }
        std::vector<TrailPoint> line;
        trail.line(line);
        EXPECT_LE(line.size(), c.most_points);
        EXPECT_LE(line.size(), 20000u);
        // A day's worth of any of them stays far below one point a fix.
        EXPECT_LT(line.size(), fixes.size() / 4);
        // The latest fix ends the line.
        EXPECT_EQ(line.back().t, fixes.back().t);
        // Every fix of the last hour within the tolerance (plus the plane's rounding).
        std::vector<TrailPoint> recent(fixes.end() - 3600, fixes.end());
        EXPECT_LE(worst_offset(recent, line), 10.5);
    }
}

TEST(TrackTrail, KeepsOnlyTheKeptTimeAndStartsAfreshWhenTimeGoesBack)
{
    TrailLimits l;
    l.keep_seconds = 3600;
    TrackTrail trail(l);
    // Ten hours north at 10 m/s, a bend every 100 s so points are kept along the way.
    for (int t = 0; t < 36000; ++t) {
        const GeodesicPoint base = GeodesicDirect(37.0, -76.3, 0.0, 1000.0 * (t / 100));
        const TrailPoint q = along(base.latitude, base.longitude, (t / 100) % 2 ? 10.0 : 350.0, 10.0 * (t % 100), t);
        trail.add(q.lat, q.lon, q.t);
    }
    std::vector<TrailPoint> line;
    trail.line(line);
    ASSERT_FALSE(line.empty());
    EXPECT_GE(line.front().t, 36000 - 1 - 3600);
    EXPECT_LE(line.front().t, 36000 - 1 - 3600 + 200);
    // A log played again from its start: the old line is not joined to it.
    trail.add(37.0, -76.3, 5.0);
    trail.line(line);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_EQ(line[0].t, 5.0);
    // Positions that are no numbers are no fixes.
    trail.add(NAN, -76.3, 6.0);
    trail.line(line);
    EXPECT_EQ(line.size(), 1u);
}

TEST(TrackTrail, OverTheCapTheOlderHalfIsThinned)
{
    TrailLimits l;
    l.cap = 1000;
    l.tolerance_m = 0.5;
    TrackTrail trail(l);
    // A zigzag of 20 m legs: every fix is a bend.
    for (int t = 0; t < 5000; ++t) {
        const GeodesicPoint base = GeodesicDirect(37.0, -76.3, 0.0, 20.0 * t);
        const GeodesicPoint p = GeodesicDirect(base.latitude, base.longitude, 90.0, (t % 2) * 20.0);
        trail.add(p.latitude, p.longitude, t);
    }
    EXPECT_LE(trail.kept(), 1000u);
    EXPECT_GE(trail.kept(), 500u);
    std::vector<TrailPoint> line;
    trail.line(line);
    // The start is still there, the recent track at full density.
    EXPECT_EQ(line.front().t, 0.0);
    EXPECT_EQ(line[line.size() - 2].t + 1, line.back().t);
}

}  // namespace
