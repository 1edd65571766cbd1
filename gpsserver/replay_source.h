// Fixes from a track log, replayed in time.
#pragma once
#include "gps/gps_protocol.h"
#include "tracklog/track_replay.h"

struct ReplaySource {
    TrackLog log;
    TrackReplay replay;
    bool reported_end = false;
};

// The served values of one logged fix. A log records no receiver mode; as in the viewer's
// own playback the fix is reported as "locked on" (mode 0).
GpsServedFix ServedFixFromLog(const TrackLogFix &f);

void ReplaySourceStart(ReplaySource &s, double speed, bool loop, double now, GpsServedFix &fix);

// Seconds until the next change, or -1 when the replay has ended.
double ReplaySourceWait(const ReplaySource &s, double now);

void ReplaySourceTick(ReplaySource &s, double now, GpsServedFix &fix);
