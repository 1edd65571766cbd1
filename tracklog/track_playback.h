// Playing a track log back as if its fixes came from the receiver: the reader's position in
// the file, the current section, the speed factor and the delay before each record is shown.
// The caller owns the file and the timer; each step says what to show and when to step next.
#pragma once
#include "gps/gps_protocol.h"
#include "tracklog/tracklog_format.h"

#include <cstdio>
#include <ctime>
#include <string>

// Delay after a section line, before the next step.
inline constexpr int kPlaybackSectionDelayMs = 10;
// Gaps longer than a second (and backward ones) are shown after this delay instead.
inline constexpr int kPlaybackShortenedDelayMs = 100;

struct TrackPlayback {
    TrackLogLineReader reader;
    long file_size = 0;
    int speed = 10;                 // 1, 10 or 100
    bool stop_at_section_end = false;
    int playing = 0;                // 0 stopped, 1 just started, 2 playing
    TrackLogSectionLine section;    // the last header or end line read
    bool has_section_start = false;
    std::time_t section_start = 0;  // UTC, from the last header
    bool has_previous = false;
    std::time_t previous = 0;       // time of the last record read
};

// Starts on an open file (not owned) of `size` bytes, at its first byte.
void PlaybackOpen(TrackPlayback &p, std::FILE *file, long size);

// Progress through the file in whole percent.
int PlaybackProgress(const TrackPlayback &p);

// Reads on to the next header line and takes its fields; false at end of file.
bool PlaybackFindSection(TrackPlayback &p);
// Back to the start of the file, then PlaybackFindSection.
bool PlaybackRewind(TrackPlayback &p);

// "Section: " and the section's start in the asctime layout (no line end).
std::string PlaybackSectionText(const TrackPlayback &p);

// 1 -> 10 -> 100 -> 1; returns the new factor.
int PlaybackWarp(TrackPlayback &p);

// The delay before a record is shown, from the gap to the previous record's time.
int PlaybackDelayMs(std::time_t previous, std::time_t current, int speed);

enum class PlaybackStepKind { end_of_file, section_end, section_start, record };

struct PlaybackStep {
    PlaybackStepKind kind = PlaybackStepKind::end_of_file;
    bool bell = false;       // an end line was passed
    bool schedule = false;   // run the step's timer after delay_ms
    int delay_ms = 0;
};

// Reads one line and acts on it. A record line is parsed straight into `fix` (mode 0,
// status, position, speed, altitude, date and time texts); fields it does not reach keep
// their values.
PlaybackStep PlaybackNextStep(TrackPlayback &p, GpsFix &fix);
