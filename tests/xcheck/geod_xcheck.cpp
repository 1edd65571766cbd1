// Distances and courses against PROJ's geod on random pairs of positions drawn afresh on
// every run (seed printed; ZARN_SEED=N repeats a run): what the viewer measures (Distance and
// Bearing, behind the measure read-out, the scale bar and the heading) and what
// zarn-tool geod inv prints must agree with geod -I +ellps=WGS84 to 1 mm and 1e-6 degrees.
#include "geo/distance.h"
#include "tests/testutil/fresh_random.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using zarn::test::run;

namespace {

constexpr double kMetreTolerance = 0.001;
constexpr double kCourseTolerance = 1e-6;   // degrees

struct Pair {
    double lat1, lon1, lat2, lon2;
};

struct Leg {
    double metres, course;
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

// Courses compared on the circle: 359.9999999 and 0 are the same course.
double course_difference(double a, double b)
{
    const double d = std::fabs(a - b);
    return std::min(d, 360 - d);
}

// `printed`: the metres the tool printed, rounded to the millimetre, may lie half a millimetre
// further from geod's full figure.
void expect_agree(const Pair &p, const Leg &ours, const Leg &ref, const char *who, double *worst_m,
                  double *worst_deg, double printed = 0)
{
    *worst_m = std::max(*worst_m, std::fabs(ours.metres - ref.metres));
    EXPECT_NEAR(ours.metres, ref.metres, kMetreTolerance + printed)
        << who << " " << p.lat1 << " " << p.lon1 << " -> " << p.lat2 << " " << p.lon2;
    // A course has no meaning where the two positions are (nearly) one.
    if (ref.metres < 0.01)
        return;
    *worst_deg = std::max(*worst_deg, course_difference(ours.course, ref.course));
    EXPECT_LE(course_difference(ours.course, ref.course), kCourseTolerance)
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

TEST(GeodXcheck, ToolAgreesWithGeod)
{
    if (!zarn::test::have_program("geod"))
        GTEST_SKIP() << "geod (proj-bin) not installed";
    auto rng = zarn::test::fresh_random("tool");
    const auto pairs = draw(rng, 60);
    const auto ref = geod(pairs);
    ASSERT_EQ(ref.size(), pairs.size());
    const auto r = run({ZARN_TOOL_BIN, "geod", "inv"}, lines_of(pairs));
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream in(r.out);
    std::size_t i = 0;
    double worst_m = 0, worst_deg = 0;
    for (std::string l; std::getline(in, l); ++i) {
        ASSERT_LT(i, pairs.size()) << l;
        Leg ours{};
        ASSERT_EQ(std::sscanf(l.c_str(), "%lf %lf", &ours.metres, &ours.course), 2) << l;
        // The tool prints millimetres: allow their rounding beside the 1 mm.
        expect_agree(pairs[i], ours, ref[i], "zarn-tool geod inv", &worst_m, &worst_deg, 0.0005);
    }
    EXPECT_EQ(i, pairs.size());
    // And the four numbers on the command line, the issue's own example.
    const auto one = run({ZARN_TOOL_BIN, "geod", "inv", "37", "-76", "37.1", "-75.9"});
    EXPECT_EQ(one.out, "14222.847 38.683324031\n");
}

}  // namespace
