// Track log playback stepping.
#include "tracklog/track_playback.h"

#include <cstring>

static_assert(sizeof(GpsFix::dateText) == sizeof(TrackLogRecord::dateText) &&
                  sizeof(GpsFix::timeText) == sizeof(TrackLogRecord::timeText),
              "playback copies the texts between the fix and a record");

namespace {

void take_section_line(TrackPlayback &p, std::string_view line, bool header)
{
    TrackLogSectionLine s;
    if (!ParseTrackLogSectionLine(line, s)) {
        // Unreadable fields: the line still marks the section, its time is unknown.
        s = TrackLogSectionLine{};
        s.header = header;
    }
    p.section = s;
    if (header) {
        p.has_section_start = s.has_time;
        p.section_start = s.utc;
    }
}

}  // namespace

void PlaybackOpen(TrackPlayback &p, std::FILE *file, long size)
{
    TrackLogReaderOnFile(p.reader, file);
    p.file_size = size;
    p.playing = 0;
    p.has_previous = false;
    p.has_section_start = false;
}

int PlaybackProgress(const TrackPlayback &p)
{
    if (p.file_size <= 0)
        return 100;
    const long long pos = p.reader.position < p.file_size ? p.reader.position : p.file_size;
    return static_cast<int>(pos * 100 / p.file_size);
}

bool PlaybackFindSection(TrackPlayback &p)
{
    std::string_view line;
    bool overlong = false;
    while (TrackLogReadLine(p.reader, line, overlong)) {
        if (!overlong && ClassifyTrackLogLine(line) == TrackLogLineKind::header) {
            take_section_line(p, line, true);
            return true;
        }
    }
    return false;
}

bool PlaybackRewind(TrackPlayback &p)
{
    if (!TrackLogReaderRewind(p.reader))
        return false;
    return PlaybackFindSection(p);
}

std::string PlaybackSectionText(const TrackPlayback &p)
{
    std::string when = "?";
    if (p.has_section_start) {
        when = AsctimeText(p.section_start);
        if (!when.empty() && when.back() == '\n')
            when.pop_back();
    }
    return "Section: " + when;
}

int PlaybackWarp(TrackPlayback &p)
{
    p.speed *= 10;
    if (p.speed > 100)
        p.speed = 1;
    return p.speed;
}

int PlaybackDelayMs(std::time_t previous, std::time_t current, int speed)
{
    if (speed < 1)
        speed = 1;
    const double ms = static_cast<double>(current - previous) * 1000.0 / speed;
    if (ms > 1000.0 || ms < 0.0)
        return kPlaybackShortenedDelayMs;
    return static_cast<int>(ms);
}

PlaybackStep PlaybackNextStep(TrackPlayback &p, GpsFix &fix)
{
    PlaybackStep step;
    std::string_view line;
    bool overlong = false;
    if (!TrackLogReadLine(p.reader, line, overlong)) {
        p.playing = 0;
        return step;
    }
    const TrackLogLineKind kind = overlong ? TrackLogLineKind::record : ClassifyTrackLogLine(line);
    if (kind == TrackLogLineKind::end) {
        take_section_line(p, line, false);
        step.kind = PlaybackStepKind::section_end;
        step.bell = true;
        if (p.stop_at_section_end) {
            p.playing = 0;
        } else {
            step.schedule = true;
            step.delay_ms = kPlaybackSectionDelayMs;
        }
        return step;
    }
    if (kind == TrackLogLineKind::header) {
        take_section_line(p, line, true);
        step.kind = PlaybackStepKind::section_start;
        step.schedule = true;
        step.delay_ms = kPlaybackSectionDelayMs;
        return step;
    }

    step.kind = PlaybackStepKind::record;
    step.schedule = true;
    fix.mode = 0;
    if (!overlong) {
        TrackLogRecord rec;
        rec.status = fix.status;
        rec.lat = fix.lat;
        rec.lon = fix.lon;
        rec.speed = fix.speed;
        rec.altitude = fix.altitude;
        std::memcpy(rec.dateText, fix.dateText, sizeof rec.dateText);
        std::memcpy(rec.timeText, fix.timeText, sizeof rec.timeText);
        ParseTrackLogRecord(line, rec);
        fix.status = rec.status;
        fix.lat = rec.lat;
        fix.lon = rec.lon;
        // A logged record is a position.
        fix.has_position = true;
        fix.speed = rec.speed;
        fix.altitude = rec.altitude;
        std::memcpy(fix.dateText, rec.dateText, sizeof fix.dateText);
        std::memcpy(fix.timeText, rec.timeText, sizeof fix.timeText);
    }
    std::time_t when = 0;
    const bool has_time = TrackLogRecordTime(fix.dateText, fix.timeText, when);
    if (has_time)
        fix.time = when;
    if (p.playing == 1) {
        p.playing = 2;
        step.delay_ms = 0;
    } else if (has_time && p.has_previous) {
        step.delay_ms = PlaybackDelayMs(p.previous, when, p.speed);
    } else {
        // No time to measure a gap with: show it after the shortened delay.
        step.delay_ms = kPlaybackShortenedDelayMs;
    }
    if (has_time) {
        p.previous = when;
        p.has_previous = true;
    }
    return step;
}
