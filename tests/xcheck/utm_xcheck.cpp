// UTM and UPS against PROJ's cs2cs on random positions drawn afresh on every run. The
// seed is printed; ZARN_SEED=N repeats a run. Forward grid values must agree within 5 mm,
// and the inverse must give the position back within 1e-7 degrees.
#include "geo/datum.h"
#include "geo/utm.h"
#include "tests/testutil/fresh_random.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using zarn::test::run;

namespace {

constexpr double kGridTolerance = 0.005;   // metres
constexpr double kAngleTolerance = 1e-7;   // degrees

std::mt19937_64 rng_for(const char *test)
{
    return zarn::test::fresh_random(test);
}

struct Grid {
    double e, n;
};

// Runs cs2cs from geographic (lon lat) to `target` on one ellipsoid.
std::vector<Grid> cs2cs(const std::string &ellipsoid, const std::string &target,
                        const std::vector<std::pair<double, double>> &lat_lon)
{
    std::string input;
    char line[128];
    for (const auto &[lat, lon] : lat_lon) {
        std::snprintf(line, sizeof line, "%.12f %.12f\n", lon, lat);
        input += line;
    }
    std::vector<std::string> argv = {"cs2cs", "-f", "%.6f", "+proj=longlat"};
    std::istringstream words(ellipsoid + " +to " + target + " " + ellipsoid);
    for (std::string w; words >> w;)
        argv.push_back(w);
    const auto r = run(argv, input);
    std::vector<Grid> out;
    EXPECT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    for (std::string l; std::getline(lines, l);) {
        Grid g{};
        if (std::sscanf(l.c_str(), "%lf %lf", &g.e, &g.n) == 2)
            out.push_back(g);
    }
    EXPECT_EQ(out.size(), lat_lon.size()) << r.err;
    return out;
}

std::string ellipsoid_args(int datum)
{
    const Ellipsoid &el = kEllipsoids[DatumEllipsoid(datum)];
    char buf[96];
    std::snprintf(buf, sizeof buf, "+a=%.17g +rf=%.17g", el.a, el.invf);
    return buf;
}

struct Point {
    double lat, lon;   // lon may run past +-180 by up to 3.5 degrees in zones 1 and 60
    int zone;
};

double wrap(double lon)
{
    return lon - 360 * std::floor((lon + 180) / 360);
}

// Random positions within 3.5 degrees of a zone's central meridian.
std::vector<Point> draw(std::mt19937_64 &rng, int count, int only_zone = 0)
{
    std::uniform_int_distribution<int> zone(1, 60);
    std::uniform_real_distribution<double> lat(-80.0, 84.0), offset(-3.5, 3.5);
    std::vector<Point> pts;
    for (int i = 0; i < count; ++i) {
        const int z = only_zone ? only_zone : zone(rng);
        pts.push_back({lat(rng), 6.0 * z - 183 + offset(rng), z});
    }
    return pts;
}

// Forward: our Transverse Mercator on the zone's meridian with the UTM false origin
// against cs2cs +proj=utm in that zone. Inverse: the zone, band, easting and northing
// texts back to the position.
void check_utm(const std::vector<Point> &pts, int datum)
{
    const GridEllipsoid g = GridEllipsoidOfDatum(datum);
    std::map<std::pair<int, bool>, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < pts.size(); ++i)
        groups[{pts[i].zone, pts[i].lat < 0}].push_back(i);
    double worst = 0, worst_angle = 0;
    for (const auto &[key, index] : groups) {
        const auto [zone, south] = key;
        std::vector<std::pair<double, double>> ll;
        for (auto i : index)
            ll.push_back({pts[i].lat, wrap(pts[i].lon)});
        const std::string target =
            "+proj=utm +zone=" + std::to_string(zone) + (south ? " +south" : "");
        const auto ref = cs2cs(ellipsoid_args(datum), target, ll);
        if (ref.size() != index.size())
            break;
        for (std::size_t k = 0; k < index.size(); ++k) {
            const Point &p = pts[index[k]];
            double x, y;
            TmForward(g, p.lat, p.lon, 0, 6.0 * zone - 183, kUtmScale, &x, &y);
            const double e = x + kUtmFalseEasting, n = south ? y + kUtmFalseNorthingSouth : y;
            const double d = std::hypot(e - ref[k].e, n - ref[k].n);
            worst = std::max(worst, d);
            EXPECT_LE(d, kGridTolerance)
                << "datum " << datum << " zone " << zone << " at " << p.lat << ", " << p.lon
                << ": ours " << e << " " << n << ", cs2cs " << ref[k].e << " " << ref[k].n;
            char zt[8], et[32], nt[32];
            std::snprintf(zt, sizeof zt, "%02d %c", zone, UtmBandLetter(p.lat));
            std::snprintf(et, sizeof et, "%.6f", e);
            std::snprintf(nt, sizeof nt, "%.6f", n);
            double lat, lon;
            UtmTextToLatLon(g, zt, et, nt, &lat, &lon);
            // The inverse names a longitude within -180 .. 180; the point may lie past the
            // date line by its other name.
            const double dlon = std::remainder(lon - p.lon, 360.0);
            worst_angle = std::max({worst_angle, std::fabs(lat - p.lat), std::fabs(dlon)});
            EXPECT_NEAR(lat, p.lat, kAngleTolerance) << zt << " " << et << " " << nt;
            EXPECT_NEAR(dlon, 0.0, kAngleTolerance) << zt << " " << et << " " << nt;
            EXPECT_GE(lon, -180.0) << zt << " " << et << " " << nt;
            EXPECT_LT(lon, 180.0) << zt << " " << et << " " << nt;
        }
    }
    std::printf("datum %d: %zu points, largest grid difference to cs2cs %.6f m, largest "
                "round-trip error %.3g degrees\n",
                datum, pts.size(), worst, worst_angle);
}

TEST(UtmXcheck, WgsForwardAndInverseAgainstCs2cs)
{
    if (!zarn::test::have_program("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) not installed";
    auto rng = rng_for("wgs84");
    check_utm(draw(rng, 1000), kDatumWgs84);
}

// The other ellipsoids of the table reach the projections through the selected datum.
TEST(UtmXcheck, OtherDatumsAgainstCs2cs)
{
    if (!zarn::test::have_program("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) not installed";
    auto rng = rng_for("datums");
    std::uniform_int_distribution<int> zone(1, 60);
    // NAD27 CONUS (Clarke 1866), European 1950 (International), Tokyo (Bessel),
    // Ord Srvy Grt Britn (Airy), Adindan (Clarke 1880), Indian Thailand (Everest 1830).
    for (int datum : {61, 28, 95, 75, 0, 38})
        check_utm(draw(rng, 100, zone(rng)), datum);
}

// zarn-tool utm fwd chooses the zone itself; its lines go to cs2cs in that zone, and
// zarn-tool utm inv reads the same lines back.
TEST(UtmXcheck, ToolAgainstCs2cs)
{
    if (!zarn::test::have_program("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) not installed";
    auto rng = rng_for("tool");
    const auto pts = draw(rng, 300);
    std::string input;
    char line[128];
    for (const auto &p : pts) {
        std::snprintf(line, sizeof line, "%.10f %.10f\n", p.lat, wrap(p.lon));
        input += line;
    }
    const auto fwd = run({ZARN_TOOL_BIN, "utm", "fwd"}, input);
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
    std::map<std::pair<int, bool>, std::vector<std::size_t>> groups;
    for (std::size_t i = 0; i < rows.size(); ++i)
        groups[{rows[i].zone, rows[i].band <= 'M'}].push_back(i);
    for (const auto &[key, index] : groups) {
        std::vector<std::pair<double, double>> ll;
        for (auto i : index)
            ll.push_back({pts[i].lat, wrap(pts[i].lon)});
        const auto ref = cs2cs(ellipsoid_args(kDatumWgs84),
                               "+proj=utm +zone=" + std::to_string(key.first) +
                                   (key.second ? " +south" : ""),
                               ll);
        ASSERT_EQ(ref.size(), index.size());
        for (std::size_t k = 0; k < index.size(); ++k) {
            const Row &r = rows[index[k]];
            // The tool prints millimetres: allow their rounding beside the 5 mm.
            EXPECT_LE(std::hypot(r.e - ref[k].e, r.n - ref[k].n), kGridTolerance + 0.001)
                << r.zone << r.band << " " << r.e << " " << r.n;
        }
    }
    const auto inv = run({ZARN_TOOL_BIN, "utm", "inv"}, fwd.out);
    ASSERT_EQ(inv.status, 0) << inv.err;
    std::istringstream back(inv.out);
    std::size_t i = 0;
    for (std::string l; std::getline(back, l); ++i) {
        double lat, lon;
        ASSERT_EQ(std::sscanf(l.c_str(), "%lf %lf", &lat, &lon), 2) << l;
        ASSERT_LT(i, pts.size());
        // Millimetre grid values carry about 1e-8 degrees.
        EXPECT_NEAR(lat, pts[i].lat, kAngleTolerance) << l;
        EXPECT_NEAR(wrap(lon), wrap(pts[i].lon), kAngleTolerance) << l;
    }
    EXPECT_EQ(i, pts.size());
}

// The polar grid against cs2cs +proj=ups, both caps; the inverse gives the position
// back within a millimetre on the ground (longitude has no meaning at the pole itself).
TEST(UtmXcheck, PolarGridAgainstCs2cs)
{
    if (!zarn::test::have_program("cs2cs"))
        GTEST_SKIP() << "cs2cs (proj-bin) not installed";
    auto rng = rng_for("ups");
    const GridEllipsoid g = GridEllipsoidOfDatum(kDatumWgs84);
    std::uniform_real_distribution<double> cap(84.0, 90.0), lon(-180.0, 180.0);
    for (bool south : {false, true}) {
        std::vector<std::pair<double, double>> ll;
        for (int i = 0; i < 200; ++i) {
            const double lat = south ? -cap(rng) + 4 : cap(rng);   // south: 80 to 86 S
            ll.push_back({lat, lon(rng)});
        }
        const auto ref = cs2cs(ellipsoid_args(kDatumWgs84),
                               south ? "+proj=ups +south" : "+proj=ups", ll);
        ASSERT_EQ(ref.size(), ll.size());
        for (std::size_t k = 0; k < ll.size(); ++k) {
            const auto [lat, lo] = ll[k];
            char zone[kUtmZoneTextSize];
            double e, n;
            LatLonToUtm(g, lat, lo, zone, sizeof zone, &e, &n);
            if (std::fabs(lat) <= (south ? 80.0 : 84.0))
                continue;   // still on the UTM grid
            EXPECT_LE(std::hypot(e - ref[k].e, n - ref[k].n), kGridTolerance)
                << zone << " " << lat << ", " << lo;
            double lat2, lon2;
            UpsInverse(g, e, n, &lat2, &lon2, south);
            const double metres_per_degree = 111320.0;
            EXPECT_LT(std::fabs(lat2 - lat) * metres_per_degree, 0.001) << lat << ", " << lo;
            EXPECT_LT(std::fabs(wrap(lon2 - lo)) * metres_per_degree * std::cos(lat * M_PI / 180),
                      0.001)
                << lat << ", " << lo;
        }
    }
}

}  // namespace
