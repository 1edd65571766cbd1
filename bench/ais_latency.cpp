// AIS report to screen: a stand-in gpsd of this program's own (loopback, gpsd's JSON watch)
// reports one vessel that jumps between two places every 1.3 s; the real zarn-gpsserver
// keeps it and the real zarn on a private Xvfb, tracking, draws it. For each jump: from the
// moment the stand-in wrote the AIS report to the moment the target shows at its new place
// on the screen (report_to_screen_ms, median). ZARN_BASELINE_VIEWER=/path/to/another/zarn
// measures that binary too.
#include "tests/harness/harness.h"
#include "tests/testutil/gpsserver_support.h"
#include "bench/support/bench_stats.h"
#include "bench/support/jump_view.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace zarn::test;
using namespace zarn::bench;
using Clock = std::chrono::steady_clock;

namespace {

// gpsd as far as the server sees it: a watch and the vessel's report at each jump (no fix:
// the own position marker would re-centre the view).
class StandInGpsd {
public:
    StandInGpsd()
    {
        listener_ = LoopbackListener(&port_);
        thread_ = std::thread([this] { run(); });
    }
    ~StandInGpsd()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    int port() const { return port_; }
    struct Jump {
        int place;
        Clock::time_point sent;
    };
    std::vector<Jump> jumps()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return jumps_;
    }

private:
    void run()
    {
        int client = -1;
        Clock::time_point next = Clock::now();
        int place = 0;
        while (!stop_) {
            if (client < 0) {
                pollfd p{listener_, POLLIN, 0};
                if (poll(&p, 1, 5) > 0)
                    client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                next = Clock::now() + std::chrono::milliseconds(500);
                continue;
            }
            char buf[256];
            (void)!recv(client, buf, sizeof buf, MSG_DONTWAIT);
            if (Clock::now() < next) {
                usleep(1000);
                continue;
            }
            next += std::chrono::milliseconds(1300);
            place ^= 1;
            double lat = 0, lon = 0;
            JumpPlaceLatLon(place, &lat, &lon);
            char report[512];
            std::snprintf(report, sizeof report,
                          "{\"class\":\"AIS\",\"device\":\"/dev/ttyS0\",\"type\":1,\"repeat\":0,\"mmsi\":244000001,"
                          "\"scaled\":false,\"status\":0,\"turn\":-128,\"speed\":0,\"accuracy\":false,\"lon\":%ld,"
                          "\"lat\":%ld,\"course\":0,\"heading\":0,\"second\":1,\"maneuver\":0,\"raim\":false,\"radio\":0}\n",
                          std::lround(lon * 600000), std::lround(lat * 600000));
            if (send(client, report, std::strlen(report), MSG_NOSIGNAL) <= 0) {
                close(client);
                client = -1;
                continue;
            }
            std::lock_guard<std::mutex> lock(mutex_);
            jumps_.push_back({place, Clock::now()});
        }
        if (client >= 0) close(client);
    }

    int listener_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Jump> jumps_;
};

void BM_AisReportToScreen(benchmark::State &state, const std::string &program)
{
    if (!have_program("Xvfb")) { state.SkipWithError("needs Xvfb"); return; }
    XServer x;
    TempDir maps, tmp;
    WriteJumpMap(maps);
    StandInGpsd gpsd;
    Child server;
    const int port = StartGpsServer(server, {"--gpsd", "127.0.0.1:" + std::to_string(gpsd.port())},
                                    tmp.file("server.log"));
    if (port <= 0) { state.SkipWithError("no zarn-gpsserver"); return; }
    Viewer::Options o;
    o.program = program;
    o.mapdir = maps.path();
    o.sections = JumpMapSections(port);
    Viewer v(x, o);
    auto box = [](const Rect &area, int place) {
        return Rect{area.x + kJumpPlaces[place].x - 8, area.y + kJumpPlaces[place].y - 10, 16, 18};
    };
    const TrackingOnJumpMap t = StartTrackingOnJumpMap(x, v, box);
    if (!t.error.empty()) { state.SkipWithError(t.error.c_str()); return; }
    // The first jumps come while the viewer connects: measured from the third on.
    std::size_t seen = 0;
    if (!wait_until([&] { return gpsd.jumps().size() >= 3 && x.capture(box(t.area, 0)) != t.bare[0]; }, milliseconds(20000))) {
        state.SkipWithError("the target never showed");
        return;
    }
    seen = gpsd.jumps().size();
    std::vector<double> ms_all;
    for (auto _ : state) {
        std::vector<StandInGpsd::Jump> jumps;
        if (!wait_until([&] { return (jumps = gpsd.jumps()).size() > seen; }, milliseconds(10000), milliseconds(1))) {
            state.SkipWithError("no report");
            return;
        }
        const StandInGpsd::Jump j = jumps[seen++];
        if (!wait_until([&] { return !(x.capture(box(t.area, j.place)) == t.bare[j.place]); }, milliseconds(10000),
                        milliseconds(1))) {
            state.SkipWithError("no target at the new place");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - j.sent).count();
        state.SetIterationTime(ms / 1000);
        ms_all.push_back(ms);
    }
    state.counters["report_to_screen_ms"] = Median(ms_all);
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("AisReportToScreen/zarn", BM_AisReportToScreen, std::string())
        ->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
    if (const char *b = std::getenv("ZARN_BASELINE_VIEWER"))
        benchmark::RegisterBenchmark("AisReportToScreen/baseline", BM_AisReportToScreen, std::string(b))
            ->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
