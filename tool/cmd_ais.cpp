// zarn-tool ais watch HOST:PORT --seconds N: follows a GPS server's AIS targets for N seconds
// and prints them, one line per target: MMSI LAT LON SOG COG HEADING NAME ("-" for what is
// not known).
#include "ais/ais_client.h"
#include "base/text_scanner.h"
#include "gps/gps_connect.h"
#include "tool/tool_command.h"

#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: zarn-tool ais watch HOST:PORT --seconds N\n";

int usage_error(const char *what)
{
    std::fprintf(stderr, "zarn-tool ais: %s\n%s", what, kUsage);
    return 1;
}

double now_seconds()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

bool send_all(int fd, const std::string &s)
{
    std::size_t done = 0;
    while (done < s.size()) {
        pollfd p{fd, POLLOUT, 0};
        if (::poll(&p, 1, 2000) != 1)
            return false;
        const ssize_t n = ::send(fd, s.data() + done, s.size() - done, MSG_NOSIGNAL);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void print_field(double v, const char *format)
{
    if (std::isnan(v))
        std::fputs(" -", stdout);
    else
        std::printf(format, v);
}

void print_targets(const AisTargetTable &table)
{
    std::vector<const AisTarget *> all;
    for (const auto &[mmsi, t] : table.targets())
        all.push_back(&t);
    std::sort(all.begin(), all.end(), [](const AisTarget *a, const AisTarget *b) { return a->mmsi < b->mmsi; });
    for (const AisTarget *t : all) {
        std::printf("%u", t->mmsi);
        print_field(t->has_position ? t->lat : NAN, " %.6f");
        print_field(t->has_position ? t->lon : NAN, " %.6f");
        print_field(t->sog, " %.1f");
        print_field(t->cog, " %.1f");
        print_field(t->heading >= 0 ? static_cast<double>(t->heading) : NAN, " %.0f");
        std::printf(" %s\n", t->name.empty() ? "-" : t->name.c_str());
    }
}

int cmd_ais(int argc, char **argv)
{
    if (argc < 1 || std::strcmp(argv[0], "watch") != 0)
        return usage_error("watch expected");
    std::string address;
    double seconds = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            if (!ParseWholeDouble(argv[++i], &seconds) || !(seconds >= 0) || seconds > 1e6)
                return usage_error("--seconds needs a number of seconds");
        } else if (address.empty() && argv[i][0] != '-') {
            address = argv[i];
        } else {
            return usage_error((std::string("unexpected argument \"") + argv[i] + "\"").c_str());
        }
    }
    if (address.empty() || seconds < 0)
        return usage_error("HOST:PORT and --seconds N needed");
    const std::size_t colon = address.rfind(':');
    const std::string host = address.substr(0, colon);
    const std::string port = colon == std::string::npos ? "5678" : address.substr(colon + 1);
    const GpsConnectResult c = GpsOpenTcp(host.c_str(), port.c_str(), 5000);
    if (c.fd < 0) {
        std::fprintf(stderr, "zarn-tool ais: %s\n", GpsConnectMessage(c).c_str());
        return 1;
    }
    AisClient client;
    std::string input;
    double next_ask = now_seconds();
    const double end = next_ask + seconds;
    int status = 0;
    for (;;) {
        const double now = now_seconds();
        // A page with more to follow is followed at once.
        if (!client.waiting() && (now >= next_ask || client.more())) {
            if (now >= end && next_ask > end && !client.more())
                break;
            if (!send_all(c.fd, client.request())) {
                std::fprintf(stderr, "zarn-tool ais: %s: the server went away\n", address.c_str());
                status = 1;
                break;
            }
        }
        // Until the answer's next line, or the next second's request.
        const double until = client.waiting() ? end + 5.0 : std::min(next_ask, end + 5.0);
        pollfd p{c.fd, POLLIN, 0};
        const int n = ::poll(&p, 1, static_cast<int>(std::ceil(std::max(0.0, until - now) * 1000)));
        if (n < 0 && errno == EINTR)
            continue;
        if (n == 0) {
            if (client.waiting()) {
                std::fprintf(stderr, "zarn-tool ais: %s does not answer\n", address.c_str());
                status = 1;
                break;
            }
            continue;
        }
        char buf[16384];
        const ssize_t got = ::recv(c.fd, buf, sizeof buf, 0);
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (got <= 0) {
            std::fprintf(stderr, "zarn-tool ais: %s: the server went away\n", address.c_str());
            status = 1;
            break;
        }
        input.append(buf, static_cast<std::size_t>(got));
        std::size_t start = 0, lf;
        while ((lf = input.find('\n', start)) != std::string::npos) {
            const std::string_view line(input.data() + start, lf - start);
            start = lf + 1;
            if (client.take_line(line, now_seconds()) && !client.more()) {
                // The whole table as of now: the next request a second after the last.
                next_ask = std::max(next_ask + 1.0, now_seconds());
                if (next_ask > end && now_seconds() >= end)
                    next_ask = end + 0.5;
            }
        }
        input.erase(0, start);
        if (input.size() > 65536)
            input.clear();
        if (!client.waiting() && !client.more() && now_seconds() >= end)
            break;
    }
    ::close(c.fd);
    print_targets(client.targets);
    return status;
}

}  // namespace

ZARN_TOOL_COMMAND("ais", "ais watch HOST:PORT --seconds N   a GPS server's AIS targets -> \"MMSI LAT LON SOG COG HEADING NAME\"",
                  cmd_ais);
