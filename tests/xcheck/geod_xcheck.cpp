// Geodesic distance and course against PROJ's geod tool on random pairs of positions:
// zarn-tool geod inv and geod -I must agree within 1 mm and 1e-6 degrees, over legs from a
// few metres (the proximity alarm's scale) to across an ocean (fixed seed); and what the
// viewer measures (Distance and Bearing, behind the measure read-out, the scale bar and the
// heading) must agree the same way on pairs drawn afresh on every run (seed printed,
// ZARN_SEED=N repeats a run), across the 180 degree meridian, near the poles and nearly
// antipodal too.
#include "geo/distance.h"
#include "tests/testutil/fresh_random.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using zarn::test::have_program;
using zarn::test::run;

namespace {

struct Leg {
    double metres, course;
};

std::vector<Leg> parse(const std::string &out, bool course_first)
{
    std::vector<Leg> legs;
    std::istringstream lines(out);
    for (std::string l; std::getline(lines, l);) {
        double a = 0, b = 0, c = 0;
        if (course_first && std::sscanf(l.c_str(), "%lf %lf %lf", &a, &b, &c) == 3)
            legs.push_back({c, a});
        else if (!course_first && std::sscanf(l.c_str(), "%lf %lf", &a, &b) == 2)
            legs.push_back({a, b});
    }
    return legs;
}

double angle_gap(double a, double b)
{
    double d = std::fmod(std::fabs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

constexpr double kMetreTolerance = 0.001;
constexpr double kCourseTolerance = 1e-6;   // degrees

struct Pair {
    double lat1, lon1, lat2, lon2;
};

// Short legs (what a measure on a chart spans), legs across the 180 degree meridian, long
// legs anywhere, near the poles, and nearly antipodal ones.
std::vector<Pair> draw(std::mt19937_64 &rng, int per_kind)
{
    std::uniform_real_distribution<double> lat(-90.0, 90.0), lon(-180.0, 180.0), near(-0.5, 0.5),
        polar(80.0, 90.0), tiny(-0.3, 0.3), unit(0.0, 1.0);
    std::vector<Pair> p;
    for (int i = 0; i < per_kind; ++i) {
        const double a = lat(rng) * 0.95, b = lon(rng);
        p.push_back({a, b, a + near(rng), b + near(rng)});
        const double c = lat(rng) * 0.9;
        p.push_back({c, 179.0 + unit(rng), c + near(rng), -179.0 - unit(rng)});
        p.push_back({lat(rng), lon(rng), lat(rng), lon(rng)});
        const double s = unit(rng) < 0.5 ? -1 : 1;
        p.push_back({s * polar(rng), lon(rng), s * polar(rng), lon(rng)});
        const double d = lat(rng) * 0.9, e = lon(rng);
        p.push_back({d, e, -d + tiny(rng), e + 180 + tiny(rng)});
    }
    return p;
}

std::string lines_of(const std::vector<Pair> &pairs)
{
    std::string text;
    char line[160];
    for (const Pair &p : pairs) {
        std::snprintf(line, sizeof line, "%.12f %.12f %.12f %.12f\n", p.lat1, p.lon1, p.lat2, p.lon2);
        text += line;
    }
    return text;
}

// geod -I prints "az12 az21 s12" (angles to 1e-12 degrees, distances to the micrometre); the
// course is az12 brought into 0 .. 360.
std::vector<Leg> geod(const std::vector<Pair> &pairs)
{
    const auto r = run({"geod", "-I", "+ellps=WGS84", "-f", "%.12f", "-F", "%.6f"}, lines_of(pairs));
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Leg> legs;
    std::istringstream in(r.out);
    for (std::string l; std::getline(in, l);) {
        double az12 = 0, az21 = 0, s12 = 0;
        if (std::sscanf(l.c_str(), "%lf %lf %lf", &az12, &az21, &s12) == 3)
            legs.push_back({s12, az12 < 0 ? az12 + 360 : az12});
    }
    EXPECT_EQ(legs.size(), pairs.size()) << r.err;
    return legs;
}

void expect_agree(const Pair &p, const Leg &ours, const Leg &ref, const char *who, double *worst_m,
                  double *worst_deg)
{
    *worst_m = std::max(*worst_m, std::fabs(ours.metres - ref.metres));
    EXPECT_NEAR(ours.metres, ref.metres, kMetreTolerance)
        << who << " " << p.lat1 << " " << p.lon1 << " -> " << p.lat2 << " " << p.lon2;
    // A course has no meaning where the two positions are (nearly) one.
    if (ref.metres < 0.01)
        return;
    *worst_deg = std::max(*worst_deg, angle_gap(ours.course, ref.course));
    EXPECT_LE(angle_gap(ours.course, ref.course), kCourseTolerance)
        << who << " " << p.lat1 << " " << p.lon1 << " -> " << p.lat2 << " " << p.lon2 << ": " << ours.course
        << " against " << ref.course;
}

TEST(GeodXcheck, DistanceAndBearingAgreeWithGeod)
{
    if (!zarn::test::have_program("geod"))
        GTEST_SKIP() << "geod (proj-bin) not installed";
    auto rng = zarn::test::fresh_random("measure");
    const auto pairs = draw(rng, 200);
    const auto ref = geod(pairs);
    ASSERT_EQ(ref.size(), pairs.size());
    double worst_m = 0, worst_deg = 0;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const Pair &p = pairs[i];
        const Leg ours{Distance(p.lat1, p.lon1, p.lat2, p.lon2) * 1000,
                       Bearing(p.lat1, p.lon1, p.lat2, p.lon2)};
        expect_agree(p, ours, ref[i], "Distance/Bearing", &worst_m, &worst_deg);
        EXPECT_GE(ours.course, 0.0);
        EXPECT_LT(ours.course, 360.0);
    }
    std::printf("%zu legs: largest difference to geod %.6f m, %.3g degrees\n", pairs.size(), worst_m, worst_deg);
}

TEST(GeodesicXcheck, DistanceAndCourseAgreeWithProjGeod)
{
    if (!have_program("geod")) GTEST_SKIP() << "PROJ's geod is not installed";
    std::mt19937_64 rng(20261218);
    std::uniform_real_distribution<double> lat(-89.0, 89.0), lon(-180.0, 180.0),
        unit(-1.0, 1.0);
    std::string input;
    char line[160];
    for (int i = 0; i < 600; ++i) {
        const double lat1 = lat(rng), lon1 = lon(rng);
        // Thirds: metres apart, kilometres apart, anywhere on the globe.
        const double scale = i % 3 == 0 ? 1e-3 : i % 3 == 1 ? 1.0 : 0.0;
        double lat2 = scale > 0 ? lat1 + scale * unit(rng) : lat(rng);
        double lon2 = scale > 0 ? lon1 + scale * unit(rng) : lon(rng);
        lat2 = std::clamp(lat2, -89.9, 89.9);
        std::snprintf(line, sizeof line, "%.9f %.9f %.9f %.9f\n", lat1, lon1, lat2, lon2);
        input += line;
    }
    const auto ours = run({ZARN_TOOL_BIN, "geod", "inv"}, input);
    ASSERT_EQ(ours.status, 0) << ours.err;
    const auto theirs = run({"geod", "-I", "+ellps=WGS84", "-f", "%.10f"}, input);
    ASSERT_EQ(theirs.status, 0) << theirs.err;
    const auto a = parse(ours.out, false), b = parse(theirs.out, true);
    ASSERT_EQ(a.size(), 600u);
    ASSERT_EQ(b.size(), 600u);
    std::istringstream rows(input);
    for (size_t i = 0; i < a.size(); ++i) {
        std::string row;
        std::getline(rows, row);
        EXPECT_NEAR(a[i].metres, b[i].metres, 1e-3) << row;
        EXPECT_LT(angle_gap(a[i].course, b[i].course), 1e-6) << row;
        EXPECT_GE(a[i].course, 0.0) << row;
        EXPECT_LT(a[i].course, 360.0) << row;
    }
}

TEST(GeodesicXcheck, ArgumentsAndBadInput)
{
    const auto one = run({ZARN_TOOL_BIN, "geod", "inv", "0", "0", "0", "1"});
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out, "111319.491 90.000000000\n");   // one degree of the equator on WGS 84
    const auto bad = run({ZARN_TOOL_BIN, "geod", "inv"}, "0 0 0\n");
    EXPECT_NE(bad.status, 0);
    EXPECT_NE(bad.err.find("line 1"), std::string::npos) << bad.err;
    EXPECT_NE(run({ZARN_TOOL_BIN, "geod", "inv", "91", "0", "0", "0"}).status, 0);
    EXPECT_NE(run({ZARN_TOOL_BIN, "geod", "fwd"}).status, 0);
}

}  // namespace
