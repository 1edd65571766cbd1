// Chart decoding speed on a real NOAA panel (12205_1, 13181 x 5846), beside GDAL decoding
// the same chart in the same run.
//
// The peer is the gdal_translate command (libgdal is not linked): "-of MEM" makes GDAL read
// every requested pixel into memory and throw it away. The command's figure includes process
// start-up and driver registration, so a run that reads a 1 x 1 window is timed too: the
// difference between the two is GDAL's decoding alone.
#include "raster/kap.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char **environ;

namespace {

const std::string kChart = std::string(ZARN_DATA_DIR) + "/charts/12205/12205_1.KAP";

// The view of the band benchmark: 1024 x 768 view pixels at zoom 4 from map pixel (4000, 1000).
constexpr int32_t kViewW = 1024, kViewH = 768, kZoom = 4, kOriginX = 4000, kOriginY = 1000;

bool open_chart(benchmark::State &state, ChartPanel &panel)
{
    std::string msg;
    if (kap_open_file(panel, kChart, &msg) != KapOpenError::none) {
        state.SkipWithError(("cannot open " + kChart + ": " + msg).c_str());
        return false;
    }
    return true;
}

void BM_KapDecodeFullPanel(benchmark::State &state)
{
    ChartPanel panel;
    if (!open_chart(state, panel))
        return;
    std::vector<uint8_t> image(size_t(panel.width) * size_t(panel.height));
    for (auto _ : state) {
        for (int32_t y = 0; y < panel.height; ++y)
            kap_panel_decode(panel, y, image.data() + size_t(y) * size_t(panel.width), panel.width);
        benchmark::DoNotOptimize(image.data());
        benchmark::ClobberMemory();
    }
    state.counters["Mpixel/s"] = benchmark::Counter(double(panel.width) * panel.height * 1e-6,
                                                    benchmark::Counter::kIsIterationInvariantRate);
}

void BM_KapDecodeZoom4Band(benchmark::State &state)
{
    ChartPanel panel;
    if (!open_chart(state, panel))
        return;
    std::vector<uint8_t> band(size_t(kViewW) * kViewH);
    for (auto _ : state) {
        for (int32_t k = 0; k < kViewH; ++k)
            kap_panel_decode(panel, kOriginY + k * kZoom, band.data() + size_t(k) * kViewW, kViewW,
                             kOriginX, kZoom);
        benchmark::DoNotOptimize(band.data());
        benchmark::ClobberMemory();
    }
}

// Runs the command and waits for it; false when it could not run or failed.
bool run_command(const std::vector<std::string> &args)
{
    std::vector<char *> argv;
    for (const auto &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawnp(&pid, argv[0], &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0)
        return false;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void gdal(benchmark::State &state, std::vector<std::string> args)
{
    args.insert(args.begin(), {"gdal_translate", "-q", "-of", "MEM"});
    args.push_back(kChart);
    args.push_back("/dev/null");
    for (auto _ : state)
        if (!run_command(args)) {
            state.SkipWithError("gdal_translate did not run");
            return;
        }
}

void BM_GdalFullPanel(benchmark::State &state)
{
    gdal(state, {});
}

void BM_GdalZoom4Band(benchmark::State &state)
{
    gdal(state, {"-srcwin", std::to_string(kOriginX), std::to_string(kOriginY),
                 std::to_string(kViewW * kZoom), std::to_string(kViewH * kZoom), "-outsize",
                 std::to_string(kViewW), std::to_string(kViewH), "-r", "nearest"});
}

void BM_GdalStartupOnly(benchmark::State &state)
{
    gdal(state, {"-srcwin", "0", "0", "1", "1"});
}

}  // namespace

BENCHMARK(BM_KapDecodeFullPanel)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_KapDecodeZoom4Band)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_GdalFullPanel)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);
BENCHMARK(BM_GdalZoom4Band)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);
BENCHMARK(BM_GdalStartupOnly)->Unit(benchmark::kMillisecond)->Iterations(3)->Repetitions(5)->UseRealTime()->ReportAggregatesOnly(true);

BENCHMARK_MAIN();
