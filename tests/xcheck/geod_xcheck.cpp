// Geodesic distance and course against PROJ's geod tool on random pairs of positions (fixed
// seed): zarn-tool geod inv and geod -I must agree within 1 mm and 1e-6 degrees, over legs
// from a few metres (the proximity alarm's scale) to across an ocean.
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
