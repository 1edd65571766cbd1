// UTM conversion speed beside PROJ on the same points in the same run. Each PROJ case
// first measures how far PROJ's results lie from ours (counters max_diff_m and
// max_diff_deg), so the figures compare conversions of equal agreement.
#include "geo/datum.h"
#include "geo/datum_shift.h"
#include "geo/utm.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

#ifdef ZARN_HAVE_PROJ
#include <proj.h>
#endif

namespace {

constexpr int kZone = 18;
constexpr double kCm = 6.0 * kZone - 183;

struct Points {
    std::vector<double> lat, lon;   // degrees, inside zone 18, -80..84
    std::vector<double> e, n;       // our forward results (northern-hemisphere northings)
    std::vector<char> zone_text;    // our zone texts, kUtmZoneTextSize each
};

// The ellipsoid every conversion here works on, derived once.
const GridEllipsoid &wgs84()
{
    static const GridEllipsoid g = GridEllipsoidOfDatum(kDatumWgs84);
    return g;
}

const Points &points()
{
    static const Points p = [] {
        Points p;
        std::mt19937_64 rng(1234);
        std::uniform_real_distribution<double> lat(-80.0, 84.0), lon(kCm - 3.0, kCm + 2.999);
        const int count = 10000;
        for (int i = 0; i < count; ++i) {
            p.lat.push_back(lat(rng));
            p.lon.push_back(lon(rng));
            double x, y;
            TmForward(wgs84(), p.lat.back(), p.lon.back(), 0, kCm, kUtmScale, &x, &y);
            p.e.push_back(x + kUtmFalseEasting);
            p.n.push_back(y);
        }
        return p;
    }();
    return p;
}

void BM_ZarnLatLonToUtm(benchmark::State &state)
{
    const GridEllipsoid &g = wgs84();
    const Points &p = points();
    char zone[kUtmZoneTextSize];
    double e, n;
    std::size_t i = 0;
    for (auto _ : state) {
        LatLonToUtm(g, p.lat[i], p.lon[i], zone, sizeof zone, &e, &n);
        benchmark::DoNotOptimize(e);
        benchmark::DoNotOptimize(n);
        if (++i == p.lat.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// The grid read-out on another datum: the Molodensky shift of a WGS 84 position into NAD27
// CONUS, then the projection on its ellipsoid.
void BM_ZarnWgs84ToUtmOnNad27(benchmark::State &state)
{
    static const DatumGrid g = DatumGridOfDatum(61);
    const Points &p = points();
    char zone[kUtmZoneTextSize];
    double e, n;
    std::size_t i = 0;
    for (auto _ : state) {
        Wgs84ToUtm(g, p.lat[i], p.lon[i], zone, sizeof zone, &e, &n);
        benchmark::DoNotOptimize(e);
        benchmark::DoNotOptimize(n);
        if (++i == p.lat.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ZarnTmForward(benchmark::State &state)
{
    const GridEllipsoid &g = wgs84();
    const Points &p = points();
    double x, y;
    std::size_t i = 0;
    for (auto _ : state) {
        TmForward(g, p.lat[i], p.lon[i], 0, kCm, kUtmScale, &x, &y);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        if (++i == p.lat.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_ZarnTmInverse(benchmark::State &state)
{
    const GridEllipsoid &g = wgs84();
    const Points &p = points();
    double lat, lon;
    std::size_t i = 0;
    for (auto _ : state) {
        TmInverse(g, p.e[i] - kUtmFalseEasting, p.n[i], 0, kCm, kUtmScale, &lat, &lon);
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(lon);
        if (++i == p.lat.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

// The inverse as the Locate dialog calls it: three typed texts.
void BM_ZarnUtmTextToLatLon(benchmark::State &state)
{
    const GridEllipsoid &g = wgs84();
    const Points &p = points();
    std::vector<char> texts(p.lat.size() * 64);
    for (std::size_t k = 0; k < p.lat.size(); ++k) {
        std::snprintf(&texts[k * 64], 32, "%.3f", p.e[k]);
        std::snprintf(&texts[k * 64 + 32], 32, "%.3f", p.n[k]);
    }
    double lat, lon;
    std::size_t i = 0;
    for (auto _ : state) {
        UtmTextToLatLon(g, "18", &texts[i * 64], &texts[i * 64 + 32], &lat, &lon);
        benchmark::DoNotOptimize(lat);
        benchmark::DoNotOptimize(lon);
        if (++i == p.lat.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
}

#ifdef ZARN_HAVE_PROJ

// One UTM zone as a bare projection (no datum pipeline, no axis swap): PROJ's fastest
// path for this job, in radians.
struct Proj {
    PJ_CONTEXT *ctx = proj_context_create();
    PJ *pj = proj_create(ctx, "+proj=utm +zone=18 +ellps=WGS84");
    ~Proj()
    {
        proj_destroy(pj);
        proj_context_destroy(ctx);
    }
};

Proj &proj()
{
    static Proj p;
    return p;
}

void BM_ProjUtmForward(benchmark::State &state)
{
    const Points &p = points();
    PJ *pj = proj().pj;
    if (!pj) {
        state.SkipWithError("proj_create failed");
        return;
    }
    double worst = 0;
    for (std::size_t k = 0; k < p.lat.size(); ++k) {
        const PJ_COORD c = proj_trans(
            pj, PJ_FWD, proj_coord(proj_torad(p.lon[k]), proj_torad(p.lat[k]), 0, 0));
        worst = std::max(worst, std::hypot(c.enu.e - p.e[k], c.enu.n - p.n[k]));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const PJ_COORD c =
            proj_trans(pj, PJ_FWD, proj_coord(proj_torad(p.lon[i]), proj_torad(p.lat[i]), 0, 0));
        benchmark::DoNotOptimize(c);
        if (++i == p.lat.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["max_diff_m"] = worst;
}

void BM_ProjUtmInverse(benchmark::State &state)
{
    const GridEllipsoid &g = wgs84();
    const Points &p = points();
    PJ *pj = proj().pj;
    if (!pj) {
        state.SkipWithError("proj_create failed");
        return;
    }
    double worst = 0;
    for (std::size_t k = 0; k < p.lat.size(); ++k) {
        const PJ_COORD c = proj_trans(pj, PJ_INV, proj_coord(p.e[k], p.n[k], 0, 0));
        double lat, lon;
        TmInverse(g, p.e[k] - kUtmFalseEasting, p.n[k], 0, kCm, kUtmScale, &lat, &lon);
        worst = std::max({worst, std::fabs(proj_todeg(c.lp.phi) - lat),
                          std::fabs(proj_todeg(c.lp.lam) - lon)});
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const PJ_COORD c = proj_trans(pj, PJ_INV, proj_coord(p.e[i], p.n[i], 0, 0));
        benchmark::DoNotOptimize(c);
        if (++i == p.lat.size())
            i = 0;
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["max_diff_deg"] = worst;
}

BENCHMARK(BM_ProjUtmForward)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ProjUtmInverse)->Repetitions(9)->ReportAggregatesOnly(true);

#endif

BENCHMARK(BM_ZarnLatLonToUtm)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZarnWgs84ToUtmOnNad27)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZarnTmForward)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZarnTmInverse)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_ZarnUtmTextToLatLon)->Repetitions(9)->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
