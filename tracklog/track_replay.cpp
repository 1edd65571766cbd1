// Track log replay schedule.
#include "tracklog/track_replay.h"

double TrackReplayGap(const TrackLogFix &prev, const TrackLogFix &next)
{
    if (next.section_start || !prev.has_time || !next.has_time)
        return kTrackReplayNominalGap;
    double gap = static_cast<double>(next.time - prev.time);
    return gap < 0.0 ? 0.0 : gap;
}

void TrackReplayStart(TrackReplay &r, const TrackLog &log, double speed, bool loop, double now)
{
    r.log = &log;
    r.speed = speed > 0.0 ? speed : 1.0;
    r.loop = loop;
    r.index = 0;
    r.laps = 0;
    r.finished = log.fixes.empty();
    r.next_due = now + (log.fixes.size() > 1 ? TrackReplayGap(log.fixes[0], log.fixes[1])
                                             : kTrackReplayNominalGap) / r.speed;
}

bool TrackReplayAdvance(TrackReplay &r, double now)
{
    if (r.finished || !r.log)
        return false;
    const auto &fixes = r.log->fixes;
    bool changed = false;
    // Catch up over fixes whose time has passed, but never spin: after one lap's worth of
    // steps the schedule restarts from now.
    std::size_t steps = 0;
    while (!r.finished && r.next_due <= now) {
        if (++steps > fixes.size() + 1) {
            r.next_due = now;
            break;
        }
        changed = true;
        if (r.index + 1 < fixes.size()) {
            ++r.index;
        } else if (r.loop) {
            r.index = 0;
            ++r.laps;
        } else {
            r.finished = true;
            break;
        }
        double gap = r.index + 1 < fixes.size() ? TrackReplayGap(fixes[r.index], fixes[r.index + 1])
                                                : kTrackReplayNominalGap;
        r.next_due += gap / r.speed;
    }
    return changed;
}

const TrackLogFix *TrackReplayCurrent(const TrackReplay &r)
{
    if (r.finished || !r.log || r.index >= r.log->fixes.size())
        return nullptr;
    return &r.log->fixes[r.index];
}
