// zarn-tool track: writes a track log of a trip through waypoints, one fix a second at a
// steady speed, with the recorder's own line formats (for the demo's replaying GPS server).
#include "tool/tool_command.h"

#include "geo/distance.h"
#include "tracklog/tracklog_format.h"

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

int run_track(int argc, char **argv)
{
    double knots = 12;
    long long start = 1780300800;   // 1 June 2026 08:00 UTC
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--knots") && i + 1 < argc) {
            knots = std::atof(argv[++i]);
        } else if (!std::strcmp(argv[i], "--start") && i + 1 < argc) {
            start = std::atoll(argv[++i]);
        } else {
            std::fprintf(stderr, "zarn-tool track: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (!(knots > 0)) {
        std::fprintf(stderr, "zarn-tool track: --knots must be positive\n");
        return 2;
    }
    std::vector<Waypoint> wps;
    if (!read_waypoints(stdin, wps)) {
        std::fprintf(stderr, "zarn-tool track: needs at least two \"LAT LON\" lines on stdin\n");
        return 1;
    }
    std::time_t t = static_cast<std::time_t>(start);
    std::string out = TrackLogHeaderLine(t);
    const double km_per_s = knots * 1.852 / 3600;
    char date[32], time[32];
    auto fix = [&](double lat, double lon, double speed) {
        date_time(t, date, sizeof date, time, sizeof time);
        out += TrackLogRecordLine(TrackLogRecordText(2, lat, lon, speed, 3), date, time);
        ++t;
    };
    for (size_t i = 0; i + 1 < wps.size(); ++i) {
        const Waypoint &a = wps[i], &b = wps[i + 1];
        int steps = std::max(1, static_cast<int>(Distance(a.lat, a.lon, b.lat, b.lon) / km_per_s));
        for (int k = 0; k < steps; ++k) {
            double f = double(k) / steps;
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
