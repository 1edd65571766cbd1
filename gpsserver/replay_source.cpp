// Track log replay as the source of fixes, read from the file as it goes.
#include "gpsserver/replay_source.h"

#include "tracklog/track_replay.h"

#include <cerrno>
#include <cmath>
#include <cstring>

ReplaySource::~ReplaySource()
{
    if (file)
        std::fclose(file);
}

namespace {

// Back to the first line of the log.
bool rewind_log(ReplaySource &s)
{
    if (!TrackLogReaderRewind(s.reader.lines))
        return false;
    s.reader.in_section = s.reader.next_starts_section = false;
    return true;
}

// The gap before the fix after the current one, at the replay's speed.
double next_gap(const ReplaySource &s)
{
    return (s.has_next ? TrackReplayGap(s.current, s.next) : kTrackReplayNominalGap) / s.speed;
}

// Makes the first fix of the log current; false when the log holds none.
bool first_fix(ReplaySource &s)
{
    if (!rewind_log(s) || !TrackLogNextFix(s.reader, s.current))
        return false;
    s.has_next = TrackLogNextFix(s.reader, s.next);
    return true;
}

void serve_current(const ReplaySource &s, GpsServedFix &fix)
{
    // Past the end: no data any more.
    fix = s.finished ? GpsServedFix{} : ServedFixFromLog(s.current);
}

}  // namespace

bool ReplaySourceOpen(ReplaySource &s, const std::string &path, std::string &error)
{
    s.file = std::fopen(path.c_str(), "rb");
    if (!s.file) {
        error = "Can't open \"" + path + "\"\n" + std::strerror(errno);
        return false;
    }
    TrackLogReaderOnFile(s.reader.lines, s.file);
    TrackLogFix f;
    while (TrackLogNextFix(s.reader, f))
        ++s.fix_count;
    if (std::ferror(s.file)) {
        error = "Can't read \"" + path + "\"\n" + std::strerror(errno);
        return false;
    }
    s.sections = s.reader.sections;
    s.skipped_lines = s.reader.skipped_lines;
    if (s.sections == 0) {
        error = kTrackLogNoDataText;
        return false;
    }
    return true;
}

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

void ReplaySourceStart(ReplaySource &s, double speed, bool loop, double now, GpsServedFix &fix)
{
    s.speed = speed > 0.0 ? speed : 1.0;
    s.loop = loop;
    s.laps = 0;
    s.finished = !first_fix(s);
    s.next_due = now + next_gap(s);
    serve_current(s, fix);
}

double ReplaySourceWait(const ReplaySource &s, double now)
{
    if (s.finished)
        return -1.0;
    return s.next_due > now ? s.next_due - now : 0.0;
}

void ReplaySourceTick(ReplaySource &s, double now, GpsServedFix &fix)
{
    bool changed = false;
    // Catch up over fixes whose time has passed, but never spin: after one lap's worth of
    // steps the schedule restarts from now.
    std::size_t steps = 0;
    while (!s.finished && s.next_due <= now) {
        if (++steps > s.fix_count + 1) {
            s.next_due = now;
            break;
        }
        changed = true;
        if (s.has_next) {
            s.current = s.next;
            s.has_next = TrackLogNextFix(s.reader, s.next);
        } else if (s.loop && first_fix(s)) {
            ++s.laps;
        } else {
            s.finished = true;
            break;
        }
        s.next_due += next_gap(s);
    }
    if (changed)
        serve_current(s, fix);
    if (s.finished && !s.reported_end) {
        s.reported_end = true;
        std::fprintf(stderr, "zarn-gpsserver: end of the track log\n");
    }
}
