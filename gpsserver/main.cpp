// zarn-gpsserver: serves GPS fixes to the viewer over TCP, one "GPSD,..." reply line per
// request (and each new fix to a client that watches, gps/gps_watch.h), taking them from gpsd
// or from a replayed track log; and the AIS targets heard.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "base/build_config.h"
#include "gpsserver/ais_service.h"
#include "gpsserver/client_set.h"
#include "gpsserver/clock.h"
#include "gpsserver/gpsd_source.h"
#include "gpsserver/replay_source.h"
#include "gpsserver/unique_fd.h"
#include "gpsserver/watch.h"

namespace {

const char kUsage[] =
    "usage: zarn-gpsserver [--listen ADDR] [--port N]\n"
    "                      [--gpsd HOST[:PORT] | --replay FILE [--speed N] [--loop]]\n"
    "  --listen ADDR   address to serve on (default 127.0.0.1, this machine only;\n"
    "                  0.0.0.0 serves the network)\n"
    "  --port N        TCP port (default 5678; 0 picks a free one)\n"
    "  --gpsd H[:P]    take fixes from gpsd (default localhost:2947)\n"
    "  --replay FILE   replay a track log or an NMEA 0183 capture instead, in real time\n"
    "  --speed N       replay N times faster\n"
    "  --loop          start the log again after its last fix\n"
    "  --idle-timeout N  close a client silent for N seconds (default 600)\n"
    "  --max-age N     serve a gpsd fix not renewed for N seconds as no fix (default 5)\n"
    "  --version       the version of this program\n";

struct Options {
    std::string listen = "127.0.0.1";
    std::string port = "5678";
    std::string gpsd = "localhost:2947";
    std::string replay;
    double speed = 1.0;
    bool loop = false;
    double idle_timeout = 600;
    double max_age = kGpsdDefaultMaxAge;
};

int usage_error(const char *what)
{
    std::fprintf(stderr, "zarn-gpsserver: %s\n%s", what, kUsage);
    return 2;
}

bool parse_port(const std::string &text)
{
    if (text.empty() || text.size() > 5)
        return false;
    for (char c : text)
        if (c < '0' || c > '9')
            return false;
    return std::atoi(text.c_str()) <= 65535;
}

int self_pipe[2] = {-1, -1};

void on_signal(int)
{
    int saved = errno;
    char b = 1;
    ssize_t ignored = ::write(self_pipe[1], &b, 1);
    (void)ignored;
    errno = saved;
}

}  // namespace

int main(int argc, char **argv)
{
    Options opt;
    bool have_source = false, have_gpsd = false, speed_or_loop = false, max_age_given = false;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](const char *name) -> const char * {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "zarn-gpsserver: %s needs a value\n", name);
                return nullptr;
            }
            return argv[++i];
        };
        const char *v = nullptr;
        if (a == "--help" || a == "-h") {
            std::fputs(kUsage, stdout);
            std::fputs(kAisUsage, stdout);
            return 0;
        } else if (a == "--version") {
            std::printf("zarn-gpsserver %s\n", ZARN_VERSION);
            return 0;
        } else if (a == "--listen") {
            if (!(v = value("--listen")))
                return 2;
            opt.listen = v;
        } else if (a == "--port") {
            if (!(v = value("--port")))
                return 2;
            opt.port = v;
            if (!parse_port(opt.port))
                return usage_error("--port needs a number from 0 to 65535");
        } else if (a == "--gpsd") {
            if (!(v = value("--gpsd")))
                return 2;
            opt.gpsd = v;
            have_gpsd = true;
        } else if (a == "--replay") {
            if (!(v = value("--replay")))
                return 2;
            opt.replay = v;
            have_source = true;
        } else if (a == "--speed") {
            if (!(v = value("--speed")))
                return 2;
            char *end = nullptr;
            opt.speed = std::strtod(v, &end);
            if (end == v || *end || !std::isfinite(opt.speed) || opt.speed <= 0.0 ||
                opt.speed > 1e6)
                return usage_error("--speed needs a number above 0");
            speed_or_loop = true;
        } else if (a == "--idle-timeout") {
            if (!(v = value("--idle-timeout")))
                return 2;
            char *end = nullptr;
            opt.idle_timeout = std::strtod(v, &end);
            if (end == v || *end || !std::isfinite(opt.idle_timeout) || opt.idle_timeout <= 0.0 ||
                opt.idle_timeout > 1e7)
                return usage_error("--idle-timeout needs a number of seconds above 0");
        } else if (a == "--max-age") {
            if (!(v = value("--max-age")))
                return 2;
            char *end = nullptr;
            opt.max_age = std::strtod(v, &end);
            if (end == v || *end || !std::isfinite(opt.max_age) || opt.max_age <= 0.0 ||
                opt.max_age > 1e7)
                return usage_error("--max-age needs a number of seconds above 0");
            max_age_given = true;
        } else if (a == "--loop") {
            opt.loop = true;
            speed_or_loop = true;
        } else if (const int taken = AisServerOption(argc, argv, i)) {
            if (taken < 0)
                return 2;
        } else {
            return usage_error(("unknown argument \"" + a + "\"").c_str());
        }
    }
    if (have_source && have_gpsd)
        return usage_error("--gpsd and --replay exclude each other");
    if (speed_or_loop && !have_source)
        return usage_error("--speed and --loop need --replay");
    if (max_age_given && have_source)
        return usage_error("--max-age is for fixes from gpsd, not --replay");

    GpsServedFix fix;
    GpsdSource gpsd;
    gpsd.max_age = opt.max_age;
    ReplaySource replay;
    bool replaying = !opt.replay.empty();
    if (replaying) {
        // A directory or a device (a terminal, /dev/zero) is no log: reading one would
        // never end. The log is read as it is replayed and read again for a loop, so it
        // must be a file that can be read from its start again, not a pipe.
        struct stat st {};
        if (::stat(opt.replay.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
            std::fprintf(stderr, "zarn-gpsserver: %s: %s, not a track log file\n", opt.replay.c_str(),
                         S_ISDIR(st.st_mode)                          ? "a directory"
                         : S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode) ? "a device"
                                                                      : "a pipe or socket");
            return 1;
        }
        std::string error;
        if (!ReplaySourceOpen(replay, opt.replay, error)) {
            std::fprintf(stderr, "zarn-gpsserver: %s\n", error.c_str());
            return 1;
        }
        if (replay.skipped_lines)
            std::fprintf(stderr, "zarn-gpsserver: %s: %d lines skipped\n", opt.replay.c_str(),
                         replay.skipped_lines);
    } else if (!ParseGpsdAddress(opt.gpsd, gpsd.host, gpsd.port)) {
        return usage_error("--gpsd needs HOST[:PORT]");
    }

    // A client that vanishes must not end the server: writes report EPIPE instead.
    signal(SIGPIPE, SIG_IGN);
    if (pipe2(self_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        std::perror("zarn-gpsserver: pipe");
        return 1;
    }
    UniqueFd wake_read(self_pipe[0]), wake_write(self_pipe[1]);
    struct sigaction sa{};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, nullptr);
    sigaction(SIGINT, &sa, nullptr);

    ClientSet clients;
    clients.idle_timeout = opt.idle_timeout;
    std::string error;
    if (!ClientSetListen(clients, opt.listen, opt.port, error)) {
        std::fprintf(stderr, "zarn-gpsserver: %s\n", error.c_str());
        return 1;
    }
    std::fprintf(stderr, "zarn-gpsserver: listening on %s\n", clients.address.c_str());
    std::fflush(stderr);

    double now = MonotonicSeconds();
    if (replaying)
        ReplaySourceStart(replay, opt.speed, opt.loop, now, fix);

    std::vector<pollfd> fds;
    for (;;) {
        now = MonotonicSeconds();
        double wait = replaying ? ReplaySourceWait(replay, now) : GpsdSourceWait(gpsd, now);
        double clients_wait = ClientSetWait(clients, now);
        if (const double watch_wait = WatchWait(clients, now); watch_wait >= 0.0)
            clients_wait = std::fmin(clients_wait, watch_wait);
        wait = wait < 0.0 ? clients_wait : std::fmin(wait, clients_wait);
        int timeout_ms = wait < 0.0 ? -1 : static_cast<int>(std::ceil(std::fmin(wait, 60.0) * 1000.0));

        fds.clear();
        fds.push_back(pollfd{wake_read.get(), POLLIN, 0});
        int gpsd_fd = replaying ? -1 : GpsdSourceFd(gpsd);
        // A negative descriptor is skipped.
        fds.push_back(pollfd{gpsd_fd, replaying ? short(POLLIN) : GpsdSourceEvents(gpsd), 0});
        const std::size_t first_client = fds.size();
        ClientSetPollFds(clients, fds);

        int n = ::poll(fds.data(), fds.size(), timeout_ms);
        if (n < 0 && errno != EINTR) {
            std::perror("zarn-gpsserver: poll");
            return 1;
        }
        if (n < 0)
            continue;
        if (fds[0].revents & POLLIN)
            break;

        now = MonotonicSeconds();
        if (replaying) {
            ReplaySourceTick(replay, now, fix);
        } else {
            if (gpsd_fd >= 0 && fds[1].revents)
                GpsdSourceReady(gpsd, fds[1].revents, now, fix);
            GpsdSourceTick(gpsd, now, fix);
        }
        ClientSetService(clients, fds, first_client, fix, now);
        WatchSend(clients, fix, now);
    }

    GpsdSourceClose(gpsd);
    std::fprintf(stderr, "zarn-gpsserver: stopped\n");
    return 0;
}
