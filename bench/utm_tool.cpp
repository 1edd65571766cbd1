// zarn-tool utm fwd on a million points against PROJ's cs2cs on the same points (the peer,
// same run): exec to exit, standard input from a file, standard output to /dev/null. The
// points lie in UTM zone 10 so cs2cs converts them on the zone zarn-tool chooses.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace {

const std::string &points_file()
{
    static std::string path;
    if (path.empty()) {
        char name[] = "/tmp/zarn-utm-points-XXXXXX";
        const int fd = mkstemp(name);
        FILE *f = fdopen(fd, "w");
        unsigned long long state = 88172645463325252ULL;   // xorshift: the same points every run
        auto next = [&] {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            return double(state >> 11) / double(1ULL << 53);
        };
        for (int i = 0; i < 1000000; ++i)
            std::fprintf(f, "%.6f %.6f\n", 30.0 + 20.0 * next(), -125.9 + 5.8 * next());
        std::fclose(f);
        path = name;
        std::atexit([] { std::remove(path.c_str()); });
    }
    return path;
}

// Runs argv with stdin from `input`; false when it cannot start or fails.
bool run(const std::vector<std::string> &argv, const std::string &input)
{
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_addopen(&fa, 0, input.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
    std::vector<char *> args;
    for (const auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    const int rc = posix_spawnp(&pid, args[0], &fa, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    if (rc != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void BM_ZarnToolUtmFwd(benchmark::State &state)
{
    const std::string &in = points_file();
    for (auto _ : state)
        if (!run({ZARN_TOOL_BIN, "utm", "fwd"}, in)) { state.SkipWithError("zarn-tool failed"); return; }
    state.counters["points"] = 1e6;
}

void BM_Cs2csUtmFwd(benchmark::State &state)
{
    const std::string &in = points_file();
    for (auto _ : state)
        if (!run({"cs2cs", "-r", "-f", "%.3f", "+proj=longlat", "+datum=WGS84", "+to", "+proj=utm",
                  "+zone=10", "+datum=WGS84"}, in)) {
            state.SkipWithError("cs2cs not available");
            return;
        }
    state.counters["points"] = 1e6;
}

}  // namespace

BENCHMARK(BM_ZarnToolUtmFwd)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Cs2csUtmFwd)->Iterations(1)->Repetitions(5)->ReportAggregatesOnly(true)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
