// Follow Charts: the choice of the map that holds the boat among 5,000 maps (must stay well
// under 10 ms at every new position), the library read back from the kept bounds, and one
// real chart's bounds read cold beside gdalinfo reading the same chart (the peer).
#include "follow/bounds_cache.h"
#include "follow/chart_choice.h"
#include "follow/map_bounds.h"
#include "mapview/map_types.h"
#include "raster/bsb_kind.h"
#include "bench/support/bench_stats.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <sys/stat.h>

namespace {

[[maybe_unused]] const bool chart_kind_registered = (RegisterMapFileKind(bsb_file_kind()), true);

// 5,000 charts over 10 x 10 degrees, as a coast's portfolio: 500 general charts of 1 x 1.2
// degrees at 20 m a pixel and 4,500 harbour and approach charts of 0.2 x 0.25 degrees at
// 2.5 m a pixel, each an outline of eight points, scattered so that they overlap.
BoundsIndex portfolio()
{
    std::mt19937 rng(29);
    std::uniform_real_distribution<double> lat(30, 40), lon(-80, -70);
    BoundsIndex index;
    for (int i = 0; i < 5000; ++i) {
        const bool general = i < 500;
        const double h = general ? 1.0 : 0.2, w = general ? 1.2 : 0.25;
        const double s = lat(rng), west = lon(rng);
        MapBounds b;
        b.file = "chart" + std::to_string(i) + ".kap";
        b.type = MAP_BSB;
        b.metres_per_pixel = general ? 20 : 2.5;
        for (int k = 0; k < 8; ++k) {
            const double a = k * 3.14159265358979 / 4;
            b.outline.push_back({s + h / 2 + h / 2 * std::sin(a), west + w / 2 + w / 2 * std::cos(a)});
        }
        set_bounds_box(b);
        index.add(std::move(b));
    }
    return index;
}

void BM_ChooseAmong5000Maps(benchmark::State &state)
{
    const BoundsIndex index = portfolio();
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> lat(30, 40), lon(-80, -70);
    std::vector<std::pair<double, double>> where(1024);
    for (auto &p : where) p = {lat(rng), lon(rng)};
    const std::set<std::string> failed;
    // The shown map: the general chart the first position lies in, where there is one.
    const MapBounds *shown = nullptr;
    size_t i = 0;
    for (auto _ : state) {
        const auto [la, lo] = where[i++ % where.size()];
        const FollowDecision d = choose_follow_map(index, shown, la, lo, failed);
        if (d.kind == FollowDecision::open_map) shown = d.map;
        else if (d.kind == FollowDecision::open_world) shown = nullptr;
        benchmark::DoNotOptimize(d);
    }
    state.counters["peak_MB"] = double(zarn::bench::PeakResidentKb()) / 1024.0;
}
BENCHMARK(BM_ChooseAmong5000Maps)->Repetitions(9)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_LibraryFromKeptBounds(benchmark::State &state)
{
    const BoundsIndex index = portfolio();
    BoundsStore store;
    for (const MapBounds &b : index.maps()) store["/maps/" + b.file] = {"2 123456:1700000000.000000000", b};
    const std::string text = serialise_bounds_store(store);
    for (auto _ : state) benchmark::DoNotOptimize(parse_bounds_store(text));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_LibraryFromKeptBounds)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

const std::string kChartDir = std::string(ZARN_DATA_DIR) + "/charts/12205";

bool have_chart()
{
    struct stat st;
    return ::stat((kChartDir + "/12205_1.KAP").c_str(), &st) == 0;
}

void BM_RealChartBounds(benchmark::State &state)
{
    if (!have_chart()) {
        state.SkipWithError("real chart not found");
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(read_map_bounds(kChartDir, "12205_1.KAP", MAP_BSB));
}
BENCHMARK(BM_RealChartBounds)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

// The peer: gdalinfo reading the same chart's georeference (a program start included).
void BM_PeerGdalinfoRealChart(benchmark::State &state)
{
    if (!have_chart() || std::system("command -v gdalinfo >/dev/null 2>&1") != 0) {
        state.SkipWithError("needs gdalinfo and the real chart");
        return;
    }
    const std::string cmd = "gdalinfo -nomd -norat -noct " + kChartDir + "/12205_1.KAP >/dev/null 2>&1";
    for (auto _ : state) benchmark::DoNotOptimize(std::system(cmd.c_str()));
}
BENCHMARK(BM_PeerGdalinfoRealChart)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
