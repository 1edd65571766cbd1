// zarn-tool track: writes a track log of a trip through waypoints, one fix a second at a
// steady speed, with the recorder's own line formats (for the demo's replaying GPS server).
#include "tool/tool_command.h"

#include "geo/distance.h"
#include "base/text_scanner.h"
#include "tracklog/tracklog_format.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

struct Waypoint {
    double lat, lon;
};

bool read_waypoints(FILE *in, std::vector<Waypoint> &out)
{
    char line[256];
    while (std::fgets(line, sizeof line, in)) {
        if (line[0] == '#' || line[0] == '\n') continue;
        Waypoint w{};
        if (std::sscanf(line, "%lf %lf", &w.lat, &w.lon) != 2 || !std::isfinite(w.lat) ||
            !std::isfinite(w.lon) || std::fabs(w.lat) > 90 || std::fabs(w.lon) > 180) {
            std::fprintf(stderr, "zarn-tool track: not a \"LAT LON\" line: %s", line);
            return false;
        }
        out.push_back(w);
    }
    return out.size() >= 2;
}

void date_time(std::time_t t, char *date, size_t dn, char *time, size_t tn)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    std::strftime(date, dn, "%m/%d/%Y", &tm);
    std::strftime(time, tn, "%H:%M:%S", &tm);
}

// Track logs carry four-digit years: the last second they can date.
constexpr long long kLastDatedSecond = 253402300799;   // 31 December 9999 23:59:59 UTC
// One fix a second: a trip of more than a year of fixes is a mistyped speed.
constexpr long long kMostFixes = 366LL * 24 * 3600;

bool parse_start(const char *text, long long *start)
{
    char *end = nullptr;
    errno = 0;
    const long long v = std::strtoll(text, &end, 10);
    if (errno != 0 || end == text || *end != '\0' || v < 0 || v > kLastDatedSecond)
        return false;
    *start = v;
    return true;
}

int run_track(int argc, char **argv)
{
    double knots = 12;
    long long start = 1780300800;   // 1 June 2026 08:00 UTC
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--knots") && i + 1 < argc) {
            if (!ParseWholeDouble(argv[++i], &knots) || !std::isfinite(knots) || !(knots > 0)) {
                std::fprintf(stderr, "zarn-tool track: --knots must be positive\n");
                return 2;
            }
        } else if (!std::strcmp(argv[i], "--start") && i + 1 < argc) {
            if (!parse_start(argv[++i], &start)) {
                std::fprintf(stderr, "zarn-tool track: --start must be seconds since 1970 up to %lld\n",
                             kLastDatedSecond);
                return 2;
            }
        } else {
            std::fprintf(stderr, "zarn-tool track: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    std::vector<Waypoint> wps;
    if (!read_waypoints(stdin, wps)) {
        std::fprintf(stderr, "zarn-tool track: needs at least two \"LAT LON\" lines on stdin\n");
        return 1;
    }
    // The fixes of each leg, counted before any is written, in floating point so that a
    // crawl cannot overflow the count.
    const double km_per_s = knots * 1.852 / 3600;
    std::vector<long long> steps;
    double total = 1;
    for (size_t i = 0; i + 1 < wps.size(); ++i) {
        const Waypoint &a = wps[i], &b = wps[i + 1];
        const double n = std::max(1.0, std::floor(Distance(a.lat, a.lon, b.lat, b.lon) / km_per_s));
        total += n;
        if (!(total <= double(kMostFixes)))
            break;
        steps.push_back(static_cast<long long>(n));
    }
    if (!(total <= double(kMostFixes))) {
        std::fprintf(stderr, "zarn-tool track: at %g knots the trip takes more than a year of fixes\n", knots);
        return 2;
    }
    if (start + static_cast<long long>(total) > kLastDatedSecond) {
        std::fprintf(stderr, "zarn-tool track: the trip would end after the year 9999\n");
        return 2;
    }
    // Written as it is made, so memory stays the same for a trip of any length.
    std::time_t t = static_cast<std::time_t>(start);
    std::string out = TrackLogHeaderLine(t);
    char date[32], time[32];
    auto fix = [&](double lat, double lon, double speed) {
        date_time(t, date, sizeof date, time, sizeof time);
        out += TrackLogRecordLine(TrackLogRecordText(2, lat, lon, speed, 3), date, time);
        ++t;
        if (out.size() >= 65536) {
            std::fwrite(out.data(), 1, out.size(), stdout);
            out.clear();
        }
    };
    for (size_t i = 0; i + 1 < wps.size(); ++i) {
        const Waypoint &a = wps[i], &b = wps[i + 1];
        for (long long k = 0; k < steps[i]; ++k) {
            double f = double(k) / double(steps[i]);
            fix(a.lat + f * (b.lat - a.lat), a.lon + f * (b.lon - a.lon), knots);
        }
    }
    fix(wps.back().lat, wps.back().lon, 0);
    out += TrackLogEndLine(t);
    std::fwrite(out.data(), 1, out.size(), stdout);
    return std::ferror(stdout) ? 1 : 0;
}

}  // namespace

ZARN_TOOL_COMMAND("track",
                  "track [--knots N] [--start EPOCH] < WAYPOINTS   a track log through \"LAT LON\" lines",
                  run_track);
