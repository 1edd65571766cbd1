// Soak run of the marks' safety, outside CI: the viewer follows a replayed boat trip on a
// real chart while lines are drawn, and is killed with TERM, HUP or KILL at random moments.
// After each end: the object file parses; after a TERM or a HUP it holds every line that
// showed on the screen before the signal; after a KILL at most the lines of the last moment
// (the gathering of saves) may be missing. The viewer's resident memory is sampled through
// each life. Prints one line per life and a summary; exits 1 on any fault.
//
//   marks_soak [MINUTES [KILLS [SEED]]]      (default 30 minutes, 20 kills)
#include "objects/object_file.h"
#include "objects/object_list.h"
#include "tests/harness/harness.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace zarn::test;
using Clock = std::chrono::steady_clock;

namespace {

const Rgb kRed{255, 0, 0};

long rss_kb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

std::string to_string(const ExitStatus &s)
{
    std::ostringstream o;
    o << s;
    return o.str();
}

struct FileState {
    bool parses = false;
    int lines = 0;
    double lat = 0, lon = 0;   // the first point, for the trip
};

FileState read_objects(const std::string &path)
{
    FileState s;
    while (object_list.head) object_delete(object_list.head);
    const std::string bytes = file_exists(path) ? read_file(path) : std::string(kObjectFileHeader);
    s.parses = ObjectParseStatus(ParseObjectFile(bytes, 0)) == ObjectParseResult::ok;
    for (const MapObject *o = object_list.head; o; o = o->next) {
        if (o->kind != OBJ_LINE) continue;
        if (s.lines++ == 0 && !o->points.empty()) {
            s.lat = o->points[0].latitude;
            s.lon = o->points[0].longitude;
        }
    }
    while (object_list.head) object_delete(object_list.head);
    return s;
}

// A boat circling the point, one record a second for an hour.
std::string trip(double lat, double lon)
{
    std::string log = "zarnlog 1.0 Thu Dec 17 10:00:00 2026\n";
    char line[160];
    for (int t = 0; t < 3600; ++t) {
        const double a = t * 2 * M_PI / 600;
        std::snprintf(line, sizeof line, "1 %f %f 6.0 0 12/17/2026 %02d:%02d:%02d\n",
                      lat + 0.01 * std::sin(a), lon + 0.015 * std::cos(a), 10 + t / 3600, t / 60 % 60, t % 60);
        log += line;
    }
    return log + "end Thu Dec 17 11:00:00 2026\n";
}

}  // namespace

int main(int argc, char **argv)
{
    const double minutes = argc > 1 ? std::atof(argv[1]) : 30;
    const int kills = argc > 2 ? std::atoi(argv[2]) : 20;
    const unsigned seed = argc > 3 ? unsigned(std::atol(argv[3])) : unsigned(std::random_device{}());
    const std::string chart = data_path("charts/12205/12205_1.KAP");
    if (chart.empty()) {
        std::fprintf(stderr, "the real chart 12205_1.KAP is needed\n");
        return 2;
    }
    std::mt19937 rng(seed);
    std::printf("seed %u, %.1f minutes, %d kills\n", seed, minutes, kills);
    XServer x;
    TempDir maps, dir;
    write_file(maps.file("map.db"), "");
    std::filesystem::create_symlink(chart, maps.file("12205_1.KAP"));
    const std::string obj = maps.file("zarn.obj");
    const int port = 20000 + int(rng() % 20000);
    std::unique_ptr<Process> server;

    const auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                              std::chrono::duration<double>(minutes * 60.0));
    const auto started = Clock::now();
    int faults = 0, total_lost_to_kill = 0;
    long rss_first = -1, rss_max = 0;
    for (int life = 0; life < kills; ++life) {
        const FileState before = read_objects(obj);
        Viewer::Options o;
        o.mapdir = maps.path();
        o.sections = "[Maps]\r\ncurrent=12205_1.kap\r\n[Layout]\r\nmain=800x600+0+0\r\n"
                     "[Servers]\r\nserver1=127.0.0.1:" + std::to_string(port) + "\r\n";
        // Another viewer binary (a copy, so that rebuilding during a long run changes nothing).
        if (const char *p = std::getenv("SOAK_VIEWER")) o.program = p;
        Viewer v(x, o);
        if (!v.wait_main_window() ||
            !wait_until([&] { return x.title(v.main_window()) != "Kelvor Map Viewer - [none]"; })) {
            std::printf("life %d: the viewer did not start\n%s", life, v.output().c_str());
            return 1;
        }
        const std::vector<XWindow> tools = v.toolbar_buttons();
        const XWindow draw_w = v.widget_window("draw_w");
        if (tools.size() != 12 || !draw_w) {
            std::printf("life %d: no toolbar or map area\n", life);
            return 1;
        }
        auto press = [&](XWindow w) {
            const Rect r = x.geometry(w);
            x.click(r.x + r.width / 2, r.y + r.height / 2);
        };
        if (server) press(tools[tools.size() - 2]);   // Toggle Tracking
        const Rect a = x.geometry(draw_w);
        // The time left shared among the lives left, so the run lasts as long as asked.
        const auto life_span = (deadline - Clock::now()) / (kills - life);
        int drawn = 0, shown = 0;
        long rss_start = -1, rss_end = -1;
        // The moment of the kill: at a random point of the life, between two lines or right
        // after one showed. The last life ends at the deadline, so the run lasts the whole
        // time asked (the random early ends of the others left a third of it unused).
        std::uniform_real_distribution<double> when(0.3, 1.0);
        const auto kill_at = life + 1 == kills
                                 ? deadline
                                 : Clock::now() + std::chrono::duration_cast<Clock::duration>(
                                                      std::chrono::duration<double>(life_span) * when(rng));
        long rss_peak = 0;
        // SOAK_IDLE_MINUTES: the last life only tracks for its last minutes, its memory
        // printed every 10 s (growth then is not the marks').
        const char *idle_env = std::getenv("SOAK_IDLE_MINUTES");
        const auto idle_from = life + 1 == kills && idle_env
                                   ? kill_at - std::chrono::duration_cast<Clock::duration>(
                                                   std::chrono::duration<double>(std::atof(idle_env) * 60.0))
                                   : kill_at;
        while (Clock::now() < kill_at) {
            if (Clock::now() >= idle_from) {
                std::printf("  idle at %5.1f min: rss %ld KiB\n",
                            std::chrono::duration<double>(Clock::now() - started).count() / 60.0,
                            rss_kb(v.process().pid()));
                std::fflush(stdout);
                std::this_thread::sleep_for(std::min<Clock::duration>(std::chrono::seconds(10), kill_at - Clock::now()));
                continue;
            }
            std::uniform_int_distribution<int> px(40, a.width - 120), py(40, a.height - 80);
            const int x0 = px(rng), y0 = py(rng);
            press(tools[3]);
            x.click(a.x + x0, a.y + y0);
            x.click(a.x + x0 + 70, a.y + y0 + 30);
            press(tools[3]);
            ++drawn;
            x.move(a.x + a.width - 2, a.y + a.height - 2);
            const Rect band{a.x + x0 + 20, a.y + y0 + 3, 30, 20};
            if (wait_until([&] { return x.capture(band).count(kRed) > 0; }, milliseconds(3000))) ++shown;
            const long rss = rss_kb(v.process().pid());
            if (rss_start < 0) rss_start = rss;
            rss_peak = std::max(rss_peak, rss);
            std::this_thread::sleep_for(std::chrono::milliseconds(200 + rng() % 2500));
        }
        rss_end = rss_kb(v.process().pid());
        if (life == 1 && std::getenv("SOAK_SHOT")) v.save_screenshot("marks-soak-tracking");
        const int sigs[] = {SIGTERM, SIGHUP, SIGKILL};
        const int sig = sigs[rng() % 3];
        ::kill(v.process().pid(), sig);
        const auto st = v.wait_exit();
        // A viewer still there after the signal: where it is stuck, before it is killed.
        std::string stuck;
        if (!st.has_value() && have_program("gdb"))
            stuck = run({"gdb", "-batch", "-p", std::to_string(v.process().pid()), "-ex",
                         "thread apply all bt"}).out;
        const FileState after = read_objects(obj);
        bool ok = st.has_value() && after.parses;
        int lost = before.lines + drawn - after.lines;
        if (sig != SIGKILL) ok = ok && after.lines >= before.lines + shown && lost == 0;
        else ok = ok && lost >= 0 && lost <= 1;   // the line of the last moment, not yet saved
        if (sig == SIGKILL) total_lost_to_kill += lost;
        if (!ok) ++faults;
        if (rss_first < 0) rss_first = rss_start;
        rss_max = std::max({rss_max, rss_peak, rss_end});
        const double at = std::chrono::duration<double>(Clock::now() - started).count() / 60.0;
        std::printf("life %2d at %5.1f min: %-4s %2d drawn, %2d shown, file %3d -> %3d lines%s, "
                    "rss %ld -> %ld KiB (peak %ld) %s\n",
                    life, at, sig == SIGTERM ? "TERM" : sig == SIGHUP ? "HUP" : "KILL", drawn, shown,
                    before.lines, after.lines, after.parses ? "" : " (DOES NOT PARSE)", rss_start,
                    rss_end, rss_peak, ok ? "ok" : "FAULT");
        if (!ok) {
            if (st) std::printf("  the viewer ended with %s\n", to_string(*st).c_str());
            else std::printf("  the viewer did not end within 30 s of the signal\n%s", stuck.c_str());
            std::printf("  its output:\n%s", v.output().c_str());
        }
        std::fflush(stdout);
        if (!server && after.lines > 0) {
            write_file(dir.file("trip.zlog"), trip(after.lat, after.lon));
            server = std::make_unique<Process>(
                std::vector<std::string>{ZARN_GPSSERVER_BIN, "--listen", "127.0.0.1", "--port",
                                         std::to_string(port), "--replay", dir.file("trip.zlog"), "--loop"},
                std::vector<std::pair<std::string, std::string>>{}, dir.path(), dir.file("server.log"));
        }
    }
    const double ran = std::chrono::duration<double>(Clock::now() - started).count() / 60.0;
    std::printf("%d lives in %.1f minutes, %d faults, %d lines lost to KILL (not yet saved), rss first %ld KiB, max %ld KiB\n",
                kills, ran, faults, total_lost_to_kill, rss_first, rss_max);
    if (ran < minutes * 0.99) {
        std::printf("the run ended %.1f minutes early\n", minutes - ran);
        return 1;
    }
    return faults ? 1 : 0;
}
