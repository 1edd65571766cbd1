// A 20,000 x 20,000 Cloud Optimized GeoTIFF (made here from the real Coastwatch GeoTIFF by
// gdalwarp into Web Mercator, deflate, 512-pixel tiles, overviews): opening it and building
// the first frame of a 1024 x 768 view zoomed out (zoom 8, from its overview), with the peak
// memory of a fresh process doing only that; and full-resolution frames, one where the view
// moved onto tiles not yet decoded and one redrawn from the cache.
//
// The peer is gdal_translate reading the same zoomed-out window into memory ("-of MEM
// -outsize", which reads the overview), timed as a command: a 1 x 1 read is timed too, and
// the difference is GDAL's reading alone.
#include "raster/tiff_pyramid.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

constexpr int kViewW = 1024, kViewH = 768, kZoomedOut = 8;

bool run_command(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const auto &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The COG, made once per run in a temporary folder; empty when GDAL cannot make it.
const std::string &cog()
{
    static const std::string path = [] {
        char dir[] = "/tmp/zarn-bench-cog-XXXXXX";
        if (!mkdtemp(dir)) return std::string();
        const std::string out = std::string(dir) + "/cog.tif";
        const std::string src = std::string(ZARN_DATA_DIR) + "/geotiff/CoastwatchSST-geotiff.tif";
        if (!run_command({"gdalwarp", "-q", "-t_srs", "EPSG:3857", "-ts", "20000", "20000", "-r", "near", "-of",
                          "COG", "-co", "COMPRESS=DEFLATE", "-co", "NUM_THREADS=4", "-co",
                          "OVERVIEW_RESAMPLING=NEAREST", src, out}))
            return std::string();
        return out;
    }();
    return path;
}

void BM_CogOpenAndFirstFrameZoomedOut(benchmark::State &state)
{
    if (cog().empty()) return state.SkipWithError("gdalwarp could not make the COG");
    std::vector<uint8_t> frame(size_t(kViewW) * kViewH * 3);
    for (auto _ : state) {
        TiffPyramid t;
        if (Result<void> opened = t.open(cog()); !opened)
            return state.SkipWithError(opened.failure().Text().c_str());
        t.read_band(0, 0, kZoomedOut, kViewH, kViewW, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
    // The same in a fresh process: its peak resident memory.
    int fds[2];
    if (pipe(fds) != 0) return;
    const pid_t pid = fork();
    if (pid == 0) {
        TiffPyramid t;
        std::vector<uint8_t> f(size_t(kViewW) * kViewH * 3);
        if (t.open(cog())) t.read_band(0, 0, kZoomedOut, kViewH, kViewW, f.data());
        rusage ru{};
        getrusage(RUSAGE_SELF, &ru);
        const long kb = ru.ru_maxrss;
        (void)!write(fds[1], &kb, sizeof kb);
        _exit(0);
    }
    close(fds[1]);
    long kb = 0;
    (void)!read(fds[0], &kb, sizeof kb);
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    state.counters["peak_MB"] = double(kb) / 1024.0;
}

void BM_CogFullResolutionFrame(benchmark::State &state)
{
    if (cog().empty()) return state.SkipWithError("gdalwarp could not make the COG");
    const bool cached = state.range(0) != 0;
    TiffPyramid t;
    if (Result<void> opened = t.open(cog()); !opened)
        return state.SkipWithError(opened.failure().Text().c_str());
    std::vector<uint8_t> frame(size_t(kViewW) * kViewH * 3);
    int64_t x = 0, y = 0;
    for (auto _ : state) {
        if (!cached) {
            // A whole view on each time: every tile of the frame is decoded anew.
            x += kViewW;
            if (x + kViewW > 20000) x = 0, y += kViewH;
            if (y + kViewH > 20000) y = 0;
        }
        t.read_band(y, x, 1, kViewH, kViewW, frame.data());
        benchmark::DoNotOptimize(frame.data());
    }
}

void BM_GdalTranslateZoomedOutWindow(benchmark::State &state)
{
    if (cog().empty()) return state.SkipWithError("gdalwarp could not make the COG");
    const bool tiny = state.range(0) != 0;
    const std::string w = std::to_string(kViewW * kZoomedOut), h = std::to_string(kViewH * kZoomedOut);
    for (auto _ : state) {
        const bool ok = tiny ? run_command({"gdal_translate", "-q", "-of", "MEM", "-srcwin", "0", "0", "1", "1", cog(),
                                            "/dev/null"})
                             : run_command({"gdal_translate", "-q", "-of", "MEM", "-srcwin", "0", "0", w, h,
                                            "-outsize", std::to_string(kViewW), std::to_string(kViewH), cog(),
                                            "/dev/null"});
        if (!ok) return state.SkipWithError("gdal_translate failed");
    }
}

}  // namespace

BENCHMARK(BM_CogOpenAndFirstFrameZoomedOut)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CogFullResolutionFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GdalTranslateZoomedOutWindow)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
