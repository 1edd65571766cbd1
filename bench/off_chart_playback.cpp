// A track log played at x100 on chart 12205_1, through the X forwarder: a log that stays off
// the chart (north of it, where the view cannot follow) beside one that crosses the chart.
// ZARN_BASELINE_VIEWER=/path/to/another/zarn measures that binary instead.
// For each: the viewer's CPU while it plays (per cent of one core), the image puts and their
// bytes after the first frame drawn for the playback, and the round trips. Runs alternate.
#include "bench/xforward/x_forwarder.h"
#include "bench/support/bench_stats.h"
#include "tests/harness/harness.h"
#include "tests/window/gps_screen.h"

#include "tracklog/tracklog_format.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace zarn::test;
using zarn::bench::Median;
using zarn::bench::ImagePut;
using zarn::bench::XForwarder;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kFixes = 600;   // a second apart: 6 s at x100

// user + system CPU seconds of a process so far.
double cpu_seconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return 0;
    std::istringstream rest(text.substr(close + 2));
    std::string field;
    double utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stod(field);
        if (i == 15) stime = std::stod(field);
    }
    return (utime + stime) / double(sysconf(_SC_CLK_TCK));
}

std::string track_log(bool off_chart)
{
    std::string log = TrackLogHeaderLine(1418000000);
    for (int k = 0; k < kFixes; ++k) {
        char time[16];
        std::snprintf(time, sizeof time, "%02d:%02d:%02d", 10 + k / 3600, k / 60 % 60, k % 60);
        // North of the panel, drifting as a boat at anchor does; or northward across it.
        const double lat = off_chart ? 37.100 + 1e-6 * (k % 7) : 36.55 + 0.0005 * k;
        const double lon = off_chart ? -75.845 - 1e-6 * (k % 5) : -75.90;
        log += TrackLogRecordLine(TrackLogRecordText(1, lat, lon, 4.5, 12), "12/08/2014", time);
    }
    return log + TrackLogEndLine(1418000000 + kFixes);
}

// The file dialog's selection text replaced by `path`, then Return (OK).
bool enter_log_path(XServer &x, XWindow dialog, const std::string &path)
{
    const WidgetTree tree = x.widget_tree(dialog);
    const WidgetInfo *text = tree.find("Text");
    if (!text) return false;
    const Rect r = x.geometry(text->window);
    x.click(r.x + r.width - 5, r.y + r.height / 2);
    x.key("End");
    for (int i = 0; i < 200; ++i) x.key("BackSpace");
    x.type(path + "\n");
    return true;
}

struct Run {
    double cpu_percent = 0;
    size_t puts_after_first = 0;
    double mb_after_first = 0;
    unsigned long round_trips = 0;
};

// One playback; false (with the reason) when it could not be played.
bool play(bool off_chart, Run &out, std::string &why)
{
    TempDir maps, work;
    std::filesystem::create_symlink(data_path("charts/12205/12205_1.KAP"), maps.file("12205_1.KAP"));
    write_file(maps.file("map.db"), "");
    const std::string path = work.file("track.zlog");
    write_file(path, track_log(off_chart));
    XServer x;
    XForwarder fwd(x.display_name(), std::chrono::microseconds(0));
    Viewer::Options o;
    o.mapdir = maps.path();
    o.general = {"instruments=off"};
    o.sections = "[Maps]\r\ncurrent=12205_1.kap\r\n[Layout]\r\nmain=1000x740+0+0\r\n";
    o.env = {{"DISPLAY", fwd.display_name()}};
    if (const char *b = std::getenv("ZARN_BASELINE_VIEWER")) o.program = b;
    Viewer v(x, o);
    std::vector<ImagePut> puts;
    if (!fwd.wait_frame(0, puts, milliseconds(30000)) || !v.wait_main_window()) return why = "no chart frame", false;
    if (!choose_menu(v, "gps", "Track from Log...")) return why = "no menu", false;
    const XWindow files = x.wait_window("Select a log file");
    if (!files || !enter_log_path(x, files, path)) return why = "no file dialog", false;
    if (!x.wait_window(path)) return why = "no playback dialog", false;
    const XWindow warp = v.widget_window("bul.warp", true), start = v.widget_window("bul.play", true);
    if (!warp || !start) return why = "no playback buttons", false;
    click_centre(x, x.geometry(warp));   // x10 -> x100
    const int bells = x.bells();
    const size_t before = fwd.image_puts_of_any_width().size();
    const unsigned long trips = fwd.round_trips();
    const double cpu0 = cpu_seconds(v.process().pid());
    const Clock::time_point t0 = Clock::now();
    click_centre(x, x.geometry(start));
    // The section's end rings the bell.
    if (!wait_until([&] { return x.bells() > bells; }, milliseconds(60000), milliseconds(2)))
        return why = "the playback did not end", false;
    const double wall = std::chrono::duration<double>(Clock::now() - t0).count();
    out.cpu_percent = 100.0 * (cpu_seconds(v.process().pid()) - cpu0) / wall;
    out.round_trips = fwd.round_trips() - trips;
    puts = fwd.image_puts_of_any_width();
    // The first frame: the first run of puts after the start, up to the copy that ends it.
    size_t i = before;
    while (i < puts.size() && puts[i].copy) ++i;
    while (i < puts.size() && !puts[i].copy) ++i;
    for (; i < puts.size(); ++i)
        if (!puts[i].copy) {
            ++out.puts_after_first;
            out.mb_after_first += double(puts[i].width) * puts[i].height * 4 / 1e6;
        }
    return true;
}

void BM_OffChartPlayback(benchmark::State &state)
{
    if (!have_program("Xvfb")) { state.SkipWithError("needs Xvfb"); return; }
    if (data_path("charts/12205/12205_1.KAP").empty()) { state.SkipWithError("no chart 12205_1"); return; }
    std::vector<double> cpu[2], puts[2], mb[2], trips[2];
    for (auto _ : state) {
        for (int off = 1; off >= 0; --off) {   // off the chart, then on it, by turns
            Run r;
            std::string why;
            if (!play(off == 1, r, why)) {
                state.SkipWithError(why.c_str());
                return;
            }
            cpu[off].push_back(r.cpu_percent);
            puts[off].push_back(double(r.puts_after_first));
            mb[off].push_back(r.mb_after_first);
            trips[off].push_back(double(r.round_trips));
        }
    }
    state.counters["off_cpu_pct"] = Median(cpu[1]);
    state.counters["on_cpu_pct"] = Median(cpu[0]);
    state.counters["off_puts_after_first_frame"] = Median(puts[1]);
    state.counters["on_puts_after_first_frame"] = Median(puts[0]);
    state.counters["off_put_MB_after_first_frame"] = Median(mb[1]);
    state.counters["on_put_MB_after_first_frame"] = Median(mb[0]);
    state.counters["off_round_trips"] = Median(trips[1]);
    state.counters["on_round_trips"] = Median(trips[0]);
}

}  // namespace

BENCHMARK(BM_OffChartPlayback)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
