// The electronic chart cell US4MD81M: its first open (the conversion included) beside
// ogr2ogr converting it with its updates to GeoPackage in the same run, an open from the
// cache, and 1024 x 768 frames through the X primitives on a private Xvfb at zoom 1, 2, 4
// and zoomed out four times (20 pans each), with the peak resident memory.
#include "enc/cache.h"
#include "enc/portrayal.h"
#include "vector/x_canvas.h"

#include "bench/support/bench_stats.h"
#include "bench/support/frame_display.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>


using zarn::bench::FrameDisplay;
using zarn::bench::PeakResidentKb;

namespace {

constexpr int kW = 1024, kH = 768;
const std::string kCell = std::string(ZARN_DATA_DIR) + "/enc/US4MD81M/US4MD81M.000";
const std::string kScratch = std::string(ZARN_BINARY_DIR) + "/bench-enc";

FrameDisplay &session()
{
    static FrameDisplay s(kW, kH);
    return s;
}


bool have_cell() { return std::filesystem::exists(kCell); }

void BM_EncFirstOpen(benchmark::State &state)
{
    if (!have_cell()) { state.SkipWithError("no cell at ../shared/data/enc"); return; }
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove_all(kScratch + "/first");
        setenv("XDG_CACHE_HOME", (kScratch + "/first").c_str(), 1);
        state.ResumeTiming();
        EncCell c;
        std::string why;
        if (!EncOpenCell(kCell, c, why)) { state.SkipWithError(why.c_str()); return; }
        ChartPortrayal p;
        p.set_cell(&c);
        benchmark::DoNotOptimize(p.plane().data());
    }
}

void BM_Ogr2ogrGpkgWithUpdates(benchmark::State &state)
{
    if (!have_cell()) { state.SkipWithError("no cell at ../shared/data/enc"); return; }
    std::filesystem::create_directories(kScratch);
    const std::string out = kScratch + "/peer.gpkg";
    for (auto _ : state) {
        std::filesystem::remove(out);
        const std::string cmd = "ogr2ogr -f GPKG " + out + " -oo UPDATES=APPLY " + kCell + " 2>/dev/null";
        if (std::system(cmd.c_str()) != 0) { state.SkipWithError("ogr2ogr failed"); return; }
    }
}

void BM_EncCachedOpen(benchmark::State &state)
{
    if (!have_cell()) { state.SkipWithError("no cell at ../shared/data/enc"); return; }
    setenv("XDG_CACHE_HOME", (kScratch + "/cached").c_str(), 1);
    {
        EncCell c;
        std::string why;
        if (!EncOpenCell(kCell, c, why)) { state.SkipWithError(why.c_str()); return; }
    }
    for (auto _ : state) {
        EncCell c;
        std::string why;
        bool converted = false;
        if (!EncOpenCell(kCell, c, why, &converted) || converted) { state.SkipWithError("not from the cache"); return; }
        ChartPortrayal p;
        p.set_cell(&c);
        benchmark::DoNotOptimize(p.plane().data());
    }
}

void BM_EncFrame(benchmark::State &state)
{
    FrameDisplay &s = session();
    if (!s.error.empty()) { state.SkipWithError(s.error.c_str()); return; }
    if (!have_cell()) { state.SkipWithError("no cell at ../shared/data/enc"); return; }
    static EncCell cell;
    static ChartPortrayal portrayal;
    if (cell.objects.empty()) {
        setenv("XDG_CACHE_HOME", (kScratch + "/cached").c_str(), 1);
        std::string why;
        if (!EncOpenCell(kCell, cell, why)) { state.SkipWithError(why.c_str()); return; }
        portrayal.set_cell(&cell);
    }
    static XCanvas canvas(s.dpy, s.pixmap, DefaultColormap(s.dpy, DefaultScreen(s.dpy)), s.gc);
    const double zooms[] = {1, 2, 4, 0.25};
    ChartView v;
    v.cell_scale = cell.scale;
    v.width = kW;
    v.height = kH;
    v.zoom = zooms[state.range(0)];
    // 20 pans across the cell's middle: a ring of centres, a quarter of a window apart.
    const double lat0 = (cell.south + cell.north) * 0.5e-7, lon0 = (cell.west + cell.east) * 0.5e-7;
    int step = 0;
    for (auto _ : state) {
        double x = kW / 2 + std::cos(step * M_PI / 10) * kW / 4, y = kH / 2 + std::sin(step * M_PI / 10) * kH / 4;
        ChartView c = v;
        c.lat = lat0;
        c.lon = lon0;
        c.to_latlon(x, y, &v.lat, &v.lon);
        portrayal.draw(canvas, v);
        XSync(s.dpy, False);   // the server has drawn the frame
        ++step;
    }
    state.counters["scale"] = v.scale();
    state.counters["peak_MB"] = double(PeakResidentKb()) / 1024.0;
}

}  // namespace

BENCHMARK(BM_EncFirstOpen)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Ogr2ogrGpkgWithUpdates)->Iterations(5)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncCachedOpen)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EncFrame)->DenseRange(0, 3)->Iterations(20)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
