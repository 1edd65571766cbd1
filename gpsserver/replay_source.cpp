// Track log replay as the source of fixes.
#include "gpsserver/replay_source.h"

#include <cmath>
#include <cstdio>

GpsServedFix ServedFixFromLog(const TrackLogFix &f)
{
    GpsServedFix out;
    out.status = f.record.status;
    out.mode = 0;
    out.has_position = std::fabs(f.record.lat) <= 90.0 && std::fabs(f.record.lon) <= 180.0;
    out.lat = f.record.lat;
    out.lon = f.record.lon;
    out.has_altitude = true;
    out.altitude = f.record.altitude;
    out.has_speed = true;
    out.speed = f.record.speed;
    out.has_time = f.has_time;
    out.time = f.time;
    return out;
}

static void serve_current(const ReplaySource &s, GpsServedFix &fix)
{
    const TrackLogFix *f = TrackReplayCurrent(s.replay);
    // Past the end: no data any more.
    fix = f ? ServedFixFromLog(*f) : GpsServedFix{};
}

void ReplaySourceStart(ReplaySource &s, double speed, bool loop, double now, GpsServedFix &fix)
{
    TrackReplayStart(s.replay, s.log, speed, loop, now);
    serve_current(s, fix);
}

double ReplaySourceWait(const ReplaySource &s, double now)
{
    if (s.replay.finished)
        return -1.0;
    return s.replay.next_due > now ? s.replay.next_due - now : 0.0;
}

void ReplaySourceTick(ReplaySource &s, double now, GpsServedFix &fix)
{
    if (TrackReplayAdvance(s.replay, now))
        serve_current(s, fix);
    if (s.replay.finished && !s.reported_end) {
        s.reported_end = true;
        std::fprintf(stderr, "zarn-gpsserver: end of the track log\n");
    }
}
