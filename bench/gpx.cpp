// GPX: reading the 3,258-point Lowrance file and writing it back as GPX, against gpsbabel
// doing the same (-i gpx -f F -o gpx -F G, exec to exit) in the same run, with both
// programs' start-up on an empty file beside them; and a 1,000,000-point track imported into
// a track log by zarn-tool, with its peak memory.
#include "base/replace_file.h"
#include "gpx/gpx_reader.h"
#include "gpx/gpx_writer.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const std::string kLowrance = std::string(ZARN_DATA_DIR) + "/gpx/lowrance-v2.gpx";

// Runs argv to its exit; the child's peak resident memory in KiB, or -1 when it failed.
long run(const std::vector<std::string> &argv)
{
    std::vector<char *> args;
    for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return -1;
    int status = 0;
    struct rusage ru{};
    wait4(pid, &status, 0, &ru);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? ru.ru_maxrss : -1;
}

// Every point read is written straight on.
struct Copy : GpxSink {
    GpxWriter *w;
    bool Waypoint(const GpxPoint &p) override { return w->Waypoint(p); }
    bool RouteBegin(const GpxPathInfo &i) override { return w->RouteBegin(i); }
    bool RoutePoint(const GpxPoint &p) override { return w->RoutePoint(p); }
    bool RouteEnd() override { return w->RouteEnd(); }
    bool TrackBegin(const GpxPathInfo &i) override { return w->TrackBegin(i); }
    bool SegmentBegin() override { return w->SegmentBegin(); }
    bool TrackPoint(const GpxPoint &p) override { return w->TrackPoint(p); }
    bool SegmentEnd(const GpxSegmentInfo &s) override { return w->SegmentEnd(s); }
    bool TrackEnd() override { return w->TrackEnd(); }
};

void BM_ZarnReadWriteLowrance(benchmark::State &state)
{
    const std::string out = "/tmp/zarn-bench-gpx-" + std::to_string(getpid()) + ".gpx";
    for (auto _ : state) {
        FileReplacement file(out);
        GpxWriter w([&file](std::string_view b) { return file.Write(b); });
        Copy copy;
        copy.w = &w;
        if (!ReadGpxFile(kLowrance, copy).ok || !w.Finish() || !file.Commit()) {
            state.SkipWithError("read or write failed");
            break;
        }
    }
    std::remove(out.c_str());
}
BENCHMARK(BM_ZarnReadWriteLowrance)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_GpsbabelReadWriteLowrance(benchmark::State &state)
{
    const std::string out = "/tmp/zarn-bench-babel-" + std::to_string(getpid()) + ".gpx";
    for (auto _ : state)
        if (run({"gpsbabel", "-i", "gpx", "-f", kLowrance, "-o", "gpx", "-F", out}) < 0) {
            state.SkipWithError("gpsbabel failed");
            break;
        }
    std::remove(out.c_str());
}
BENCHMARK(BM_GpsbabelReadWriteLowrance)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// The programs' own start-up, on a GPX file with nothing in it: what of the figures above is
// starting a process rather than reading GPX.
const std::string &empty_gpx()
{
    static std::string path;
    if (path.empty()) {
        path = "/tmp/zarn-bench-empty-" + std::to_string(getpid()) + ".gpx";
        FILE *f = std::fopen(path.c_str(), "w");
        std::fputs("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
                   "xmlns=\"http://www.topografix.com/GPX/1/1\"></gpx>\n", f);
        std::fclose(f);
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

void BM_GpsbabelEmptyFile(benchmark::State &state)
{
    const std::string out = "/tmp/zarn-bench-babel-empty-" + std::to_string(getpid()) + ".gpx";
    for (auto _ : state) run({"gpsbabel", "-i", "gpx", "-f", empty_gpx(), "-o", "gpx", "-F", out});
    std::remove(out.c_str());
}
BENCHMARK(BM_GpsbabelEmptyFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

// zarn-tool reading the Lowrance file as a process (gpx info), and on the empty file.
void BM_ZarnToolInfoLowrance(benchmark::State &state)
{
    for (auto _ : state) run({ZARN_TOOL_BIN, "gpx", "info", kLowrance});
}
BENCHMARK(BM_ZarnToolInfoLowrance)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

void BM_ZarnToolEmptyFile(benchmark::State &state)
{
    for (auto _ : state) run({ZARN_TOOL_BIN, "gpx", "info", empty_gpx()});
}
BENCHMARK(BM_ZarnToolEmptyFile)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly();

const std::string &million_point_track()
{
    static std::string path;
    if (path.empty()) {
        path = "/tmp/zarn-bench-million-" + std::to_string(getpid()) + ".gpx";
        FILE *f = std::fopen(path.c_str(), "w");
        std::fputs("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"bench\" "
                   "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n", f);
        for (int i = 0; i < 1000000; ++i)
            std::fprintf(f, "<trkpt lat=\"%.7f\" lon=\"%.7f\"><ele>%d</ele><time>2024-05-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
                         37.0 + i * 1e-6, -76.3 + i * 1e-6, i % 100, 1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60);
        std::fputs("</trkseg></trk></gpx>\n", f);
        std::fclose(f);
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

void BM_ZarnToolImportMillionPointTrack(benchmark::State &state)
{
    const std::string &gpx = million_point_track();
    const std::string zlog = "/tmp/zarn-bench-million-" + std::to_string(getpid()) + ".zlog";
    long peak = 0;
    for (auto _ : state) {
        std::remove(zlog.c_str());
        const long kb = run({ZARN_TOOL_BIN, "gpx", "import", gpx, "--tracks", zlog});
        if (kb < 0) {
            state.SkipWithError("zarn-tool gpx import failed");
            break;
        }
        peak = std::max(peak, kb);
    }
    state.counters["peak_MB"] = static_cast<double>(peak) / 1024.0;
    std::remove(zlog.c_str());
}
BENCHMARK(BM_ZarnToolImportMillionPointTrack)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly();

}  // namespace

BENCHMARK_MAIN();
