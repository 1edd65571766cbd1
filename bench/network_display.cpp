// The viewer on a display across a network: the real zarn on a private Xvfb, reached through
// the X forwarder, which adds a fixed round trip and counts the round trips. Measured: the
// first chart frame after exec (the real NOAA chart 12205_1 as the current map) with the
// round trips before it, and a zoom (Zoom In or Zoom Out of the toolbar, clicked) with its
// round trips, at 0 and 10 ms of round trip. The toolkit's peers through the same forwarder:
// xdpyinfo and xlsfonts, start to exit. XASTIR, a Motif viewer measured on the same kind of
// link, took 3.05 s to finish its first drawing at 10 ms (it is not installed here).
//
// ZARN_BASELINE_VIEWER=/path/to/another/zarn runs the same measurements on that binary too
// (an older build, for the figure of today in the same run).
#include "bench/xforward/x_forwarder.h"
#include "tests/harness/harness.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

using namespace zarn::test;
using zarn::bench::Clock;
using zarn::bench::ImagePut;
using zarn::bench::XForwarder;

namespace {

constexpr const char *kChart = "12205_1.kap";

XServer &server()
{
    static XServer x;
    return x;
}


struct Run {
    TempDir maps;
    std::unique_ptr<XForwarder> fwd;
    std::unique_ptr<Viewer> viewer;
    Clock::time_point started;
    std::string error;

    Run(const std::string &program, int round_trip_ms)
    {
        const std::string chart = data_path("charts/12205/12205_1.KAP");
        if (chart.empty()) { error = "real chart 12205_1 not found"; return; }
        std::filesystem::create_symlink(chart, maps.file("12205_1.KAP"));
        write_file(maps.file("map.db"), "");
        fwd = std::make_unique<XForwarder>(server().display_name(),
                                           std::chrono::milliseconds(round_trip_ms));
        Viewer::Options o;
        o.splash = true;   // start-up as a user sees it
        o.program = program;
        o.mapdir = maps.path();
        o.sections = std::string("[Maps]\r\ncurrent=") + kChart + "\r\n[Layout]\r\nmain=1000x740+0+0\r\n";
        o.env = {{"DISPLAY", fwd->display_name()}};
        started = Clock::now();
        viewer = std::make_unique<Viewer>(server(), o);
    }

};

std::string baseline() { const char *b = std::getenv("ZARN_BASELINE_VIEWER"); return b ? b : ""; }

void BM_FirstChartFrame(benchmark::State &state, const std::string &program)
{
    const int rtt = int(state.range(0));
    double trips = 0;
    for (auto _ : state) {
        Run r(program, rtt);
        if (!r.error.empty()) { state.SkipWithError(r.error.c_str()); return; }
        std::vector<ImagePut> puts;
        const ImagePut *f = r.fwd->wait_frame(0, puts, milliseconds(30000));
        if (!f) {
            std::fprintf(stderr, "no chart frame: %zu image puts, %lu round trips; viewer said:\n%s\n",
                         puts.size(), r.fwd->round_trips(), r.viewer->output().c_str());
            state.SkipWithError("no chart frame");
            return;
        }
        state.SetIterationTime(std::chrono::duration<double>(f->at - r.started).count());
        trips = double(f->round_trips);
        if (std::getenv("ZARN_BENCH_TRIPS")) {   // which requests waited, for the curious
            for (const auto &[what, n] : r.fwd->round_trips_by_request())
                std::fprintf(stderr, "  %-22s %lu\n", what.c_str(), n);
        }
    }
    state.counters["round_trips"] = trips;
}

void BM_Zoom(benchmark::State &state, const std::string &program)
{
    const int rtt = int(state.range(0));
    Run r(program, rtt);
    if (!r.error.empty()) { state.SkipWithError(r.error.c_str()); return; }
    XServer &x = server();
    std::vector<ImagePut> puts;
    if (!r.fwd->wait_frame(0, puts, milliseconds(30000))) { state.SkipWithError("no chart frame"); return; }
    if (!r.viewer->wait_main_window()) { state.SkipWithError("no main window"); return; }
    if (const XWindow s = x.wait_by_instance("splash", milliseconds(5000))) {
        const Rect g = x.geometry(s);
        x.click(g.x + g.width / 2, g.y + g.height / 2);
        wait_until([&] { return !x.viewable(s); });
    }
    const std::vector<XWindow> tools = r.viewer->toolbar_buttons();
    if (tools.size() < 10) { state.SkipWithError("toolbar not found"); return; }
    const Rect in = x.geometry(tools[8]), out = x.geometry(tools[9]);
    x.move(1015, 760);
    bool zoom_in = true;
    std::vector<double> trip_list, times;
    const auto trips_before = r.fwd->round_trips_by_request();
    for (auto _ : state) {
        puts = r.fwd->image_puts();
        const size_t before = puts.size();
        const unsigned long rt0 = r.fwd->round_trips();
        const Rect &b = zoom_in ? in : out;
        const Clock::time_point clicked = Clock::now();
        x.click(b.x + b.width / 2, b.y + b.height / 2);
        x.move(1015, 760);
        const ImagePut *f = r.fwd->wait_frame(before, puts, milliseconds(30000));
        if (!f) { state.SkipWithError("no frame after the zoom"); return; }
        const double took = std::chrono::duration<double>(f->at - clicked).count();
        state.SetIterationTime(took);
        times.push_back(took * 1000);
        trip_list.push_back(double(f->round_trips - rt0));
        zoom_in = !zoom_in;
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    if (std::getenv("ZARN_BENCH_TRIPS")) {   // which requests waited during the zooms
        for (const auto &[what, n] : r.fwd->round_trips_by_request()) {
            const auto was = trips_before.find(what);
            const unsigned long d = n - (was == trips_before.end() ? 0 : was->second);
            if (d) std::fprintf(stderr, "  zoom %-22s %lu\n", what.c_str(), d);
        }
    }
    state.counters["median_ms"] = median(times);
    state.counters["round_trips_median"] = median(trip_list);
}

// A toolkit peer through the same forwarder: exec to exit.
void BM_Peer(benchmark::State &state, const std::string &program)
{
    if (!have_program(program)) { state.SkipWithError(("needs " + program).c_str()); return; }
    const int rtt = int(state.range(0));
    XForwarder fwd(server().display_name(), std::chrono::milliseconds(rtt));
    TempDir home;
    for (auto _ : state) {
        const unsigned long rt0 = fwd.round_trips();
        const Clock::time_point t0 = Clock::now();
        Process p({program}, {{"DISPLAY", fwd.display_name()}}, home.path(), home.file("out.log"));
        if (!p.wait_exit(milliseconds(60000))) { state.SkipWithError("peer did not exit"); return; }
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - t0).count());
        state.counters["round_trips"] = double(fwd.round_trips() - rt0);
    }
}

void register_all()
{
    struct Target { std::string label, program; };
    std::vector<Target> targets = {{"zarn", ""}};
    if (!baseline().empty()) targets.push_back({"baseline", baseline()});
    for (const auto &t : targets) {
        benchmark::RegisterBenchmark(("FirstChartFrame/" + t.label).c_str(), BM_FirstChartFrame, t.program)
            ->Arg(0)->Arg(10)->Iterations(1)->Repetitions(5)->UseManualTime()
            ->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
        benchmark::RegisterBenchmark(("Zoom/" + t.label).c_str(), BM_Zoom, t.program)
            ->Arg(0)->Arg(10)->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
    }
    for (const char *peer : {"xdpyinfo", "xlsfonts"})
        benchmark::RegisterBenchmark((std::string("Peer/") + peer).c_str(), BM_Peer, std::string(peer))
            ->Arg(0)->Arg(10)->Iterations(1)->Repetitions(5)->UseManualTime()
            ->Unit(benchmark::kMillisecond)->ReportAggregatesOnly(true);
}

}  // namespace

int main(int argc, char **argv)
{
    std::printf("Peer figure (not installed here, as measured on the same kind of link): XASTIR "
                "finishes its first drawing 3.05 s after exec at 10 ms of round trip.\n");
    register_all();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
