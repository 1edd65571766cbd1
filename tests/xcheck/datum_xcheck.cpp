// The datum shift against PROJ's cs2cs on random positions drawn afresh on every run (seed
// printed; ZARN_SEED=N repeats a run): WGS 84 positions shifted into every datum of the
// table and back must land within 1 m of cs2cs's three-parameter transformation
// (+towgs84=dx,dy,dz on the datum's ellipsoid), and so must the grid positions that
// zarn-tool utm fwd|inv --datum N gives.
#include "geo/datum.h"
#include "geo/datum_shift.h"
#include "geo/geodesic.h"
#include "tests/testutil/fresh_random.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using zarn::test::run;

namespace {

constexpr double kShiftTolerance = 1.0;   // metres

struct LatLon {
    double lat, lon;
};

std::string datum_crs(int datum)
{
    const Datum &d = kDatums[datum];
    const Ellipsoid &el = kEllipsoids[d.ellipsoid];
    char buf[160];
    std::snprintf(buf, sizeof buf, "+a=%.17g +rf=%.17g +towgs84=%d,%d,%d", el.a, el.invf, d.dx, d.dy, d.dz);
    return buf;
}

const char kWgs84Crs[] = "+proj=longlat +ellps=WGS84 +towgs84=0,0,0";

// cs2cs from `from` to `to` of "x y" lines; the first two numbers of each output line.
std::vector<std::pair<double, double>> cs2cs(const std::string &from, const std::string &to,
                                             const std::vector<std::pair<double, double>> &xy)
{
    std::string input;
    char line[128];
    for (const auto &[x, y] : xy) {
        std::snprintf(line, sizeof line, "%.12f %.12f\n", x, y);
        input += line;
    }
    std::vector<std::string> argv = {"cs2cs", "-f", "%.10f"};
    std::istringstream words(from + " +to " + to);
    for (std::string w; words >> w;)
        argv.push_back(w);
    const auto r = run(argv, input);
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::pair<double, double>> out;
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);) {
        double a = 0, b = 0;
        if (std::sscanf(l.c_str(), "%lf %lf", &a, &b) == 2)
            out.push_back({a, b});
    }
    EXPECT_EQ(out.size(), xy.size()) << r.err;
    return out;
}

double metres_between(LatLon a, LatLon b)
{
    return GeodesicInverse(a.lat, a.lon, b.lat, b.lon).metres;
}

std::vector<LatLon> draw(std::mt19937_64 &rng, int count, double lat_min, double lat_max)
{
    std::uniform_real_distribution<double> lat(lat_min, lat_max), lon(-180.0, 180.0);
    std::vector<LatLon> p;
    for (int i = 0; i < count; ++i)
        p.push_back({lat(rng), lon(rng)});
    return p;
}

// Positions anywhere short of the poles, into each of the 102 datums and back.
TEST(DatumXcheck, ShiftsAgreeWithCs2cs)
{
    if (!zarn::test::have_program("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) not installed";
    auto rng = zarn::test::fresh_random("shift");
    double worst = 0;
    int worst_datum = -1;
    for (int datum = 0; datum < kDatumCount; ++datum) {
        const DatumShift s = MakeDatumShift(datum, kDatums[datum].ellipsoid);
        const auto pts = draw(rng, 40, -80.0, 84.0);
        std::vector<std::pair<double, double>> xy;
        for (const LatLon &p : pts)
            xy.push_back({p.lon, p.lat});
        const std::string target = "+proj=longlat " + datum_crs(datum);
        const auto to_datum = cs2cs(kWgs84Crs, target, xy);
        const auto to_wgs = cs2cs(target, kWgs84Crs, xy);
        ASSERT_EQ(to_datum.size(), pts.size());
        ASSERT_EQ(to_wgs.size(), pts.size());
        for (std::size_t i = 0; i < pts.size(); ++i) {
            LatLon ours{};
            Wgs84ToDatum(s, pts[i].lat, pts[i].lon, &ours.lat, &ours.lon);
            const double d1 = metres_between(ours, {to_datum[i].second, to_datum[i].first});
            EXPECT_LE(d1, kShiftTolerance) << kDatums[datum].name << " (" << datum << ") from WGS 84 at "
                                           << pts[i].lat << ", " << pts[i].lon;
            DatumToWgs84(s, pts[i].lat, pts[i].lon, &ours.lat, &ours.lon);
            const double d2 = metres_between(ours, {to_wgs[i].second, to_wgs[i].first});
            EXPECT_LE(d2, kShiftTolerance) << kDatums[datum].name << " (" << datum << ") to WGS 84 at "
                                           << pts[i].lat << ", " << pts[i].lon;
            if (std::max(d1, d2) > worst) {
                worst = std::max(d1, d2);
                worst_datum = datum;
            }
        }
    }
    std::printf("102 datums, 40 points each, both ways: largest difference to cs2cs %.3f m (datum %d)\n", worst,
                worst_datum);
}

// zarn-tool utm fwd --datum N (WGS 84 positions in) against cs2cs to the datum's UTM zone;
// zarn-tool utm inv --datum N of cs2cs's grid values back to the WGS 84 positions.
TEST(DatumXcheck, ToolGridOnADatumAgreesWithCs2cs)
{
    if (!zarn::test::have_program("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) not installed";
    auto rng = zarn::test::fresh_random("tool");
    // NAD27 CONUS, European 1950, Tokyo, Ord Srvy Grt Britn, and the largest shifts of the
    // table (Reunion, Midway Astro 1961).
    for (int datum : {61, 28, 95, 75, 83, 53}) {
        const auto pts = draw(rng, 60, -79.0, 83.0);
        std::string input;
        char line[128];
        for (const LatLon &p : pts) {
            std::snprintf(line, sizeof line, "%.10f %.10f\n", p.lat, p.lon);
            input += line;
        }
        const std::string n = std::to_string(datum);
        const auto fwd = run({ZARN_TOOL_BIN, "utm", "fwd", "--datum", n}, input);
        ASSERT_EQ(fwd.status, 0) << fwd.err;
        struct Row {
            int zone;
            char band;
            double e, n;
        };
        std::vector<Row> rows;
        std::istringstream lines(fwd.out);
        for (std::string l; std::getline(lines, l);) {
            Row r{};
            ASSERT_EQ(std::sscanf(l.c_str(), "%d %c %lf %lf", &r.zone, &r.band, &r.e, &r.n), 4) << l;
            rows.push_back(r);
        }
        ASSERT_EQ(rows.size(), pts.size());
        // cs2cs per zone and hemisphere, as the tool chose them.
        std::map<std::pair<int, bool>, std::vector<std::size_t>> groups;
        for (std::size_t i = 0; i < rows.size(); ++i)
            groups[{rows[i].zone, rows[i].band <= 'M'}].push_back(i);
        std::string back_input;
        std::vector<std::size_t> back_order;
        double worst = 0;
        for (const auto &[key, index] : groups) {
            std::vector<std::pair<double, double>> xy;
            for (auto i : index)
                xy.push_back({pts[i].lon, pts[i].lat});
            const std::string grid = "+proj=utm +zone=" + std::to_string(key.first) + (key.second ? " +south " : " ") +
                                     datum_crs(datum);
            const auto ref = cs2cs(kWgs84Crs, grid, xy);
            ASSERT_EQ(ref.size(), index.size());
            for (std::size_t k = 0; k < index.size(); ++k) {
                const Row &r = rows[index[k]];
                const double d = std::hypot(r.e - ref[k].first, r.n - ref[k].second);
                worst = std::max(worst, d);
                EXPECT_LE(d, kShiftTolerance) << "datum " << datum << " " << r.zone << r.band << " " << r.e << " "
                                              << r.n << ", cs2cs " << ref[k].first << " " << ref[k].second;
                std::snprintf(line, sizeof line, "%d %c %.4f %.4f\n", r.zone, r.band, ref[k].first, ref[k].second);
                back_input += line;
                back_order.push_back(index[k]);
            }
        }
        const auto inv = run({ZARN_TOOL_BIN, "utm", "inv", "--datum", n}, back_input);
        ASSERT_EQ(inv.status, 0) << inv.err;
        std::istringstream back(inv.out);
        std::size_t k = 0;
        for (std::string l; std::getline(back, l); ++k) {
            ASSERT_LT(k, back_order.size()) << l;
            LatLon got{};
            ASSERT_EQ(std::sscanf(l.c_str(), "%lf %lf", &got.lat, &got.lon), 2) << l;
            const LatLon &want = pts[back_order[k]];
            const double d = metres_between(got, want);
            worst = std::max(worst, d);
            EXPECT_LE(d, kShiftTolerance) << "datum " << datum << " back to WGS 84: " << l << " for " << want.lat
                                          << ", " << want.lon;
        }
        EXPECT_EQ(k, back_order.size());
        std::printf("datum %d: %zu points, largest difference to cs2cs %.3f m\n", datum, pts.size(), worst);
    }
}

}  // namespace
