// What 500 AIS targets add to a frame: on a private Xvfb, a 1024 x 768 frame is the map's
// pixmap copied into the frame and synchronised with the server; the same with the 500
// targets drawn over it (triangles turned to their headings, course/speed vectors, names).
// Counters: frame_ms and frame_with_targets_ms (medians) and their difference added_ms.
#include "ais/ais_overlay.h"
#include "bench/support/bench_stats.h"
#include "tests/harness/harness.h"

#include <benchmark/benchmark.h>

#include <X11/Xlib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

using namespace zarn::test;
using zarn::bench::Median;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kW = 1024, kH = 768;

// 52.0 to 53.0 N, 4.0 to 6.0 E over the frame.
void to_screen(double lat, double lon, int16_t *x, int16_t *y)
{
    *x = static_cast<int16_t>(std::lround((lon - 4.0) / 2.0 * kW));
    *y = static_cast<int16_t>(std::lround((53.0 - lat) / 1.0 * kH));
}

void BM_AisFrame(benchmark::State &state)
{
    if (!have_program("Xvfb")) { state.SkipWithError("needs Xvfb"); return; }
    XServer x;
    Display *d = XOpenDisplay(x.display_name().c_str());
    if (!d) { state.SkipWithError("no display"); return; }
    const int scr = DefaultScreen(d);
    const Pixmap map = XCreatePixmap(d, RootWindow(d, scr), kW, kH, unsigned(DefaultDepth(d, scr)));
    const Pixmap frame = XCreatePixmap(d, RootWindow(d, scr), kW, kH, unsigned(DefaultDepth(d, scr)));
    GC copy = XCreateGC(d, map, 0, nullptr);
    XSetForeground(d, copy, 0xc8dcf0);
    XFillRectangle(d, map, copy, 0, 0, kW, kH);

    AisView v;
    for (int i = 0; i < 500; ++i) {
        AisTarget t;
        t.mmsi = 244000000 + i;
        t.kind = i % 5 == 4 ? AisKind::class_b : i % 17 == 0 ? AisKind::aid : AisKind::class_a;
        t.has_position = true;
        t.lat = 52.05 + (i % 25) * 0.037;
        const int column = i / 25;   // twenty columns of twenty-five
        t.lon = 4.05 + column * 0.095;
        t.sog = 3.0 + i % 12;
        t.cog = (i * 37) % 360;
        t.heading = (i * 37 + 5) % 360;
        t.name = "VESSEL " + std::to_string(i);
        t.last_report = 0;
        v.client.targets.put(t, 0);
    }
    const AisMotion own{52.5, 5.0, 8.0, 45.0};
    AisBuildRows(v.client.targets, &own, v.settings, 10.0, v.rows);
    AisPaints paints;
    paints.gc = XCreateGC(d, frame, 0, nullptr);
    const char *const colours[kAisPaints] = {"#228b22", "#ff8c00", "#ff00ff", "#0000ff", "#7f7f7f", "#ff0000"};
    for (int i = 0; i < kAisPaints; ++i) {
        XColor c{};
        XParseColor(d, DefaultColormap(d, scr), colours[i], &c);
        XAllocColor(d, DefaultColormap(d, scr), &c);
        paints.pixel[i] = c.pixel;
    }
    if (XFontStruct *f = XLoadQueryFont(d, "fixed")) {
        XSetFont(d, paints.gc, f->fid);
        paints.font = true;
    }
    const AisProjection proj{to_screen, kW, kH};
    std::vector<AisDrawn> drawn;
    std::vector<double> bare, with;
    for (auto _ : state) {
        auto t0 = Clock::now();
        XCopyArea(d, map, frame, copy, 0, 0, kW, kH, 0, 0);
        XSync(d, False);
        auto t1 = Clock::now();
        XCopyArea(d, map, frame, copy, 0, 0, kW, kH, 0, 0);
        AisDrawTargets(d, frame, paints, proj, v, true, drawn);
        XSync(d, False);
        auto t2 = Clock::now();
        bare.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        with.push_back(std::chrono::duration<double, std::milli>(t2 - t1).count());
        state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
    }
    state.counters["targets_drawn"] = static_cast<double>(drawn.size());
    state.counters["frame_ms"] = Median(bare);
    state.counters["frame_with_targets_ms"] = Median(with);
    state.counters["added_ms"] = Median(with) - Median(bare);
    XCloseDisplay(d);
}

}  // namespace

BENCHMARK(BM_AisFrame)->Iterations(200)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
