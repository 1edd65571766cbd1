// Track log replay as the source of fixes, read from the file as it goes.
#include "gpsserver/replay_source.h"

#include "tracklog/track_playback.h"
#include "gpsserver/ais_service.h"
#include "tracklog/track_replay.h"

#include <string_view>

#include <cerrno>
#include <cmath>
#include <cstring>

ReplaySource::~ReplaySource()
{
    if (file)
        std::fclose(file);
}

namespace {

// Back to the first line of the file.
bool rewind_log(ReplaySource &s)
{
    if (!TrackLogReaderRewind(s.reader.lines))
        return false;
    s.reader.in_section = s.reader.next_starts_section = false;
    s.epochs.reset();
    return true;
}

// The next fix of the file; false at its end.
bool next_fix(ReplaySource &s, ReplayFix &out)
{
    if (!s.nmea) {
        TrackLogFix f;
        if (!TrackLogNextFix(s.reader, f))
            return false;
        out = ReplayFix{ServedFixFromLog(f), f.has_time, f.time, f.section_start, {}};
        return true;
    }
    NmeaFix f;
    std::string_view line;
    bool overlong = false;
    bool done = false;
    std::vector<std::string> ais;
    int ais_messages = 0;
    while (!done && TrackLogReadLine(s.reader.lines, line, overlong)) {
        if (overlong) {
            ++s.reader.skipped_lines;
            continue;
        }
        if (IsAivdmSentence(line)) {
            ++s.ais_sentences;
            if (ais.size() < kAisReplayMaxPerEpoch)
                ais.emplace_back(line);
            else
                ++s.reader.skipped_lines;
            // Without fixes to time them, a step ends after a few whole messages (a
            // sentence whose fragment number is its count: ",N,N,").
            if (s.ais_only && line.size() > 11 && line[7] == line[9] && ++ais_messages >= kAisReplayStep)
                break;
            continue;
        }
        done = s.epochs.feed(line, f);
    }
    if (s.ais_only) {
        if (ais.empty())
            return false;
        out = ReplayFix{};
        out.ais = std::move(ais);
        return true;
    }
    if (!done && !s.epochs.finish(f))
        return false;
    out = ReplayFix{f.fix, f.has_time, f.time, false, std::move(ais)};
    return true;
}

// Seconds (at real speed) between two consecutive fixes.
double gap(const ReplayFix &prev, const ReplayFix &next)
{
    if (next.section_start || !prev.has_time || !next.has_time)
        return kTrackReplayNominalGap;
    const double g = static_cast<double>(next.time - prev.time);
    return g < 0.0 ? 0.0 : g;
}

// The gap before the fix after the current one, at the replay's speed. A gap of more than a
// second at that speed (a receiver clock jumping by years, as at a GPS week rollover) is
// shortened as the viewer's own playback shortens it, so the last fix before the jump is not
// served as live for the length of the jump.
double next_gap(const ReplaySource &s)
{
    const double g = (s.has_next ? gap(s.current, s.next) : kTrackReplayNominalGap) / s.speed;
    return g > 1.0 ? kPlaybackShortenedDelayMs / 1000.0 : g;
}

// Makes the first fix of the file current; false when the file holds none.
bool first_fix(ReplaySource &s)
{
    if (!rewind_log(s) || !next_fix(s, s.current))
        return false;
    s.has_next = next_fix(s, s.next);
    return true;
}

// The current fix's AIS sentences go to the targets.
void take_ais(const ReplaySource &s, double now)
{
    for (const std::string &line : s.current.ais)
        AisTakeSentence(line, now);
}

void serve_current(const ReplaySource &s, GpsServedFix &fix)
{
    // Past the end: no data any more.
    fix = s.finished ? GpsServedFix{} : s.current.served;
}

// Whether the file is an NMEA capture, judged by the lines that parse: a track log begins
// with its header line; a capture (`cat /dev/ttyUSB0`) may begin mid-sentence or with binary
// noise, so the first whole, valid sentence among its first lines decides.
bool looks_like_nmea(TrackLogLineReader &lines)
{
    std::string_view line;
    bool overlong = false;
    bool first = true;
    for (int n = 0; n < 1000 && TrackLogReadLine(lines, line, overlong); ++n) {
        if (overlong) {
            first = false;
            continue;
        }
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
        if (line.empty() || line[0] == '#') continue;
        if (first && line.rfind("zarnlog", 0) == 0) return false;
        first = false;
        if ((line[0] == '$' || line[0] == '!') &&
            NmeaSentenceValid(line))
            return true;
    }
    return false;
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
    s.nmea = looks_like_nmea(s.reader.lines);
    if (!rewind_log(s)) {
        error = "Can't read \"" + path + "\"\n" + std::strerror(errno);
        return false;
    }
    ReplayFix f;
    while (next_fix(s, f))
        ++s.fix_count;
    if (s.nmea && s.fix_count == 0 && s.ais_sentences > 0 && !std::ferror(s.file)) {
        s.ais_only = true;
        s.reader.skipped_lines = 0;
        if (!rewind_log(s)) {
            error = "Can't read \"" + path + "\"\n" + std::strerror(errno);
            return false;
        }
        while (next_fix(s, f))
            ++s.fix_count;
    }
    if (std::ferror(s.file)) {
        error = "Can't read \"" + path + "\"\n" + std::strerror(errno);
        return false;
    }
    s.sections = s.nmea ? (s.fix_count > 0 ? 1 : 0) : s.reader.sections;
    s.skipped_lines = s.reader.skipped_lines + s.epochs.skipped();
    if (s.sections == 0) {
        error = s.nmea ? "\"" + path + "\" holds no RMC, GGA, VTG, GSA or AIS sentence" : kTrackLogNoDataText;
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
    if (!s.finished)
        take_ais(s, now);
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
            s.current = std::move(s.next);
            s.has_next = next_fix(s, s.next);
        } else if (s.loop && first_fix(s)) {
            ++s.laps;
        } else {
            s.finished = true;
            break;
        }
        take_ais(s, now);
        s.next_due += next_gap(s);
    }
    if (changed)
        serve_current(s, fix);
    if (s.finished && !s.reported_end) {
        s.reported_end = true;
        std::fprintf(stderr, "zarn-gpsserver: end of the track log\n");
    }
}
