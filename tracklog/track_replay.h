// Replaying a track log in time: which fix is current at a given moment, at real speed or
// faster. The caller owns the clock (seconds, any origin), so the schedule is testable.
#pragma once
#include "tracklog/tracklog_format.h"

// Time a fix stays current when the log gives no gap: after the last fix, before the first
// record of a new section, or when a record's time is unreadable.
inline constexpr double kTrackReplayNominalGap = 1.0;

struct TrackReplay {
    const TrackLog *log = nullptr;
    double speed = 1.0;       // 1 real time, N times faster
    bool loop = false;        // start again after the last fix
    std::size_t index = 0;    // current fix while !finished
    double next_due = 0.0;    // when the next change happens
    bool finished = true;     // no fix current (empty log, or past the end without loop)
    unsigned laps = 0;        // times the log was started again
};

// Seconds (at real speed) between two consecutive fixes of a log.
double TrackReplayGap(const TrackLogFix &prev, const TrackLogFix &next);

// Makes the first fix current at `now`.
void TrackReplayStart(TrackReplay &r, const TrackLog &log, double speed, bool loop, double now);

// Steps to the fix current at `now`; true when it changed (or the replay finished).
bool TrackReplayAdvance(TrackReplay &r, double now);

// The fix current now, or nullptr once finished.
const TrackLogFix *TrackReplayCurrent(const TrackReplay &r);
