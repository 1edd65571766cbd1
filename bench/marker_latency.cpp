// Fix to marker: the real zarn on a private Xvfb tracks a replayed server of this program's
// own (loopback) whose position jumps between two places every 1.3 s. For each jump: from
// the moment the server wrote the first reply that carries the new position to the moment
// the marker shows there on the screen (reply_to_marker_ms), and from the jump itself
// (jump_to_marker_ms, which also holds the wait for the viewer's next once-a-second
// request). ZARN_BASELINE_VIEWER=/path/to/another/zarn measures that binary too.
// FixToMarker/gpsd is the whole road: a receiver log of this program's own played by gpsfake
// into gpsd, zarn-gpsserver reading that gpsd, the viewer tracking through it; each jump is
// timed from the moment gpsd reported the new position to a client of the benchmark's own.
#include "tests/harness/harness.h"
#include "tests/testutil/gpsserver_support.h"
#include "bench/support/bench_stats.h"
#include "bench/support/jump_view.h"

#include <benchmark/benchmark.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <atomic>
#include <chrono>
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

// The replayed server: answers every request with the current place; the place changes
// every 1.3 s. Notes when each jump happened and when its first reply left.
class JumpingServer {
public:
    JumpingServer()
    {
        listener_ = LoopbackListener(&port_);
        thread_ = std::thread([this] { run(); });
    }
    ~JumpingServer()
    {
        stop_ = true;
        thread_.join();
        close(listener_);
    }
    int port() const { return port_; }
    struct Jump {
        int place;
        Clock::time_point jumped, replied;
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
        const Clock::time_point start = Clock::now();
        int last_sent = -1;
        while (!stop_) {
            pollfd p{client >= 0 ? client : listener_, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) continue;
            if (client < 0) {
                client = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                continue;
            }
            char buf[256];
            const ssize_t n = recv(client, buf, sizeof buf, 0);
            if (n <= 0) { close(client); client = -1; continue; }
            const auto since = Clock::now() - start;
            const long step = long(since / std::chrono::milliseconds(1300));
            const int place = int(step % 2);
            double lat = 0, lon = 0;
            JumpPlaceLatLon(place, &lat, &lon);
            char reply[160];
            std::snprintf(reply, sizeof reply,
                          "GPSD,S=1,P=%f %f,D=12/17/2026 10:00:00,A=61.0,V=12.4,M=3\r\n", lat, lon);
            send(client, reply, std::strlen(reply), MSG_NOSIGNAL);
            if (place != last_sent) {
                std::lock_guard<std::mutex> lock(mutex_);
                jumps_.push_back({place, start + step * std::chrono::milliseconds(1300), Clock::now()});
                last_sent = place;
            }
        }
        if (client >= 0) close(client);
    }

    int listener_ = -1, port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Jump> jumps_;
};

void BM_FixToMarker(benchmark::State &state, const std::string &program)
{
    if (!have_program("Xvfb")) { state.SkipWithError("needs Xvfb"); return; }
    XServer x;
    TempDir maps;
    WriteJumpMap(maps);
    JumpingServer server;
    Viewer::Options o;
    o.splash = true;   // start-up as a user sees it
    o.program = program;
    o.mapdir = maps.path();
    o.sections = JumpMapSections(server.port());
    Viewer v(x, o);
    auto box = [](const Rect &area, int place) {
        return Rect{area.x + kJumpPlaces[place].x - 7, area.y + kJumpPlaces[place].y - 7, 16, 16};
    };
    const TrackingOnJumpMap t = StartTrackingOnJumpMap(x, v, box);
    if (!t.error.empty()) { state.SkipWithError(t.error.c_str()); return; }

    std::vector<double> from_reply, from_jump;
    size_t seen = 0;
    for (auto _ : state) {
        std::vector<JumpingServer::Jump> jumps;
        if (!wait_until([&] { return (jumps = server.jumps()).size() > seen; }, milliseconds(10000),
                        milliseconds(1))) {
            state.SkipWithError("the server was not asked");
            return;
        }
        const JumpingServer::Jump j = jumps[seen++];
        if (!wait_until([&] { return !(x.capture(box(t.area, j.place)) == t.bare[j.place]); },
                        milliseconds(10000), milliseconds(1))) {
            state.SkipWithError("no marker at the new place");
            return;
        }
        const Clock::time_point shown = Clock::now();
        const double ms = std::chrono::duration<double, std::milli>(shown - j.replied).count();
        state.SetIterationTime(ms / 1000);
        from_reply.push_back(ms);
        from_jump.push_back(std::chrono::duration<double, std::milli>(shown - j.jumped).count());
    }
    state.counters["reply_to_marker_ms"] = Median(from_reply);
    state.counters["jump_to_marker_ms"] = Median(from_jump);
}

// NMEA 0183: the sentence with its checksum and line end.
std::string sentence(const std::string &body)
{
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// ddmm.mmmm and its hemisphere.
std::string nmea_angle(double deg, int degree_digits, char pos, char neg)
{
    const char h = deg < 0 ? neg : pos;
    deg = std::fabs(deg);
    const int d = int(deg);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*d%07.4f,%c", degree_digits, d, (deg - d) * 60.0, h);
    return buf;
}

// A receiver log whose fixes (GGA then RMC, a second apart in its own time) stay at one of
// the two places for six fixes, then jump to the other.
std::string jumping_nmea()
{
    std::string log;
    for (int i = 0; i < 48; ++i) {
        double lat = 0, lon = 0;
        JumpPlaceLatLon((i / 6) % 2, &lat, &lon);
        char t[16];
        std::snprintf(t, sizeof t, "10%02d%02d.00", i / 60, i % 60);
        const std::string pos = nmea_angle(lat, 2, 'N', 'S') + "," + nmea_angle(lon, 3, 'E', 'W');
        log += sentence("GPGGA," + std::string(t) + "," + pos + ",1,08,0.9,61.0,M,-20.0,M,,");
        log += sentence("GPRMC," + std::string(t) + ",A," + pos + ",12.4,090.0,171226,,,A");
    }
    return log;
}

// A client of gpsd that notes when its reports move from one place to the other.
class GpsdWatcher {
public:
    explicit GpsdWatcher(int port) : fd_(ConnectLoopback(port))
    {
        const std::string watch = "?WATCH={\"enable\":true,\"json\":true}\n";
        if (fd_ >= 0) send(fd_, watch.data(), watch.size(), MSG_NOSIGNAL);
        thread_ = std::thread([this] { run(); });
    }
    ~GpsdWatcher()
    {
        stop_ = true;
        thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    struct Jump {
        int place;
        Clock::time_point at;
    };
    std::vector<Jump> jumps()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return jumps_;
    }

private:
    void run()
    {
        std::string buf;
        int last = -1;
        while (!stop_ && fd_ >= 0) {
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, 5) <= 0) continue;
            char b[4096];
            const ssize_t n = recv(fd_, b, sizeof b, 0);
            if (n <= 0) return;
            const Clock::time_point now = Clock::now();
            buf.append(b, size_t(n));
            for (size_t nl; (nl = buf.find('\n')) != std::string::npos; buf.erase(0, nl + 1)) {
                const std::string line = buf.substr(0, nl);
                const size_t at = line.find("\"lon\":");
                if (line.find("\"class\":\"TPV\"") == std::string::npos || at == std::string::npos) continue;
                const double lon = std::strtod(line.c_str() + at + 6, nullptr);
                double lat0 = 0, lon0 = 0;
                JumpPlaceLatLon(0, &lat0, &lon0);
                const int place = std::fabs(lon - lon0) < 0.05 ? 0 : 1;
                if (place != last) {
                    std::lock_guard<std::mutex> lock(mutex_);
                    jumps_.push_back({place, now});
                    last = place;
                }
            }
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Jump> jumps_;
};

void BM_FixToMarkerThroughGpsd(benchmark::State &state, const std::string &program)
{
    for (const char *p : {"Xvfb", "gpsfake", "gpsd"})
        if (!have_program(p)) { state.SkipWithError((std::string("needs ") + p).c_str()); return; }
    TempDir maps, work;
    WriteJumpMap(maps);
    write_file(work.file("jumps.nmea"), jumping_nmea());
    ReservedPort gpsd_port;
    Child gpsfake, server;
    if (!StartGpsfake(gpsfake, work.file("jumps.nmea"), gpsd_port.port(), false, work.file("gpsfake.log"), 0.1)) {
        state.SkipWithError("gpsfake did not start");
        return;
    }
    const int port = StartGpsServer(server, {"--gpsd", "127.0.0.1:" + std::to_string(gpsd_port.port())},
                                    work.file("server.log"));
    if (port <= 0) { state.SkipWithError("zarn-gpsserver did not start"); return; }
    GpsdWatcher gpsd(gpsd_port.port());
    XServer x;
    Viewer::Options o;
    o.program = program;
    o.mapdir = maps.path();
    o.sections = JumpMapSections(port);
    Viewer v(x, o);
    auto box = [](const Rect &area, int place) {
        return Rect{area.x + kJumpPlaces[place].x - 7, area.y + kJumpPlaces[place].y - 7, 16, 16};
    };
    const TrackingOnJumpMap t = StartTrackingOnJumpMap(x, v, box);
    if (!t.error.empty()) { state.SkipWithError(t.error.c_str()); return; }

    std::vector<double> ms_all;
    // The jumps before tracking began are no measure.
    size_t seen = 0;
    wait_until([&] { return (seen = gpsd.jumps().size()) > 0; }, milliseconds(10000), milliseconds(1));
    for (auto _ : state) {
        std::vector<GpsdWatcher::Jump> jumps;
        if (!wait_until([&] { return (jumps = gpsd.jumps()).size() > seen; }, milliseconds(10000),
                        milliseconds(1))) {
            state.SkipWithError("gpsd reported no jump");
            return;
        }
        const GpsdWatcher::Jump j = jumps[seen++];
        if (!wait_until([&] { return !(x.capture(box(t.area, j.place)) == t.bare[j.place]); }, milliseconds(10000),
                        milliseconds(1))) {
            state.SkipWithError("no marker at the new place");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - j.at).count();
        state.SetIterationTime(ms / 1000);
        ms_all.push_back(ms);
    }
    state.counters["gpsd_to_marker_median_ms"] = Median(ms_all);
    state.counters["gpsd_to_marker_worst_ms"] = ms_all.empty() ? 0 : *std::max_element(ms_all.begin(), ms_all.end());
}

}  // namespace

int main(int argc, char **argv)
{
    benchmark::RegisterBenchmark("FixToMarker/gpsd/zarn", BM_FixToMarkerThroughGpsd, std::string())
        ->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
    if (const char *b = std::getenv("ZARN_BASELINE_VIEWER"))
        benchmark::RegisterBenchmark("FixToMarker/gpsd/baseline", BM_FixToMarkerThroughGpsd, std::string(b))
            ->Iterations(15)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("FixToMarker/zarn", BM_FixToMarker, std::string())
        ->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
    if (const char *b = std::getenv("ZARN_BASELINE_VIEWER"))
        benchmark::RegisterBenchmark("FixToMarker/baseline", BM_FixToMarker, std::string(b))
            ->Iterations(9)->UseManualTime()->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
