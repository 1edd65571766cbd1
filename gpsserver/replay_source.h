// Fixes from a track log or a receiver's NMEA 0183 capture, replayed in time. The file is
// read as it is replayed, one fix ahead, so a file of any size takes the same memory.
#pragma once
#include "gps/gps_protocol.h"
#include "gps/nmea.h"
#include "tracklog/tracklog_format.h"

#include <cstdio>
#include <string>
#include <vector>

// One fix of the replayed file, as served, with its time for the schedule.
struct ReplayFix {
    GpsServedFix served;
    bool has_time = false;
    std::time_t time = 0;
    bool section_start = false;   // a track log's first record after a header
    std::vector<std::string> ais; // AIS sentences of its epoch, replayed with it
};

inline constexpr int kAisReplayStep = 10;
inline constexpr std::size_t kAisReplayMaxPerEpoch = 1024;

struct ReplaySource {
    std::FILE *file = nullptr;
    bool nmea = false;            // an NMEA capture, not a track log
    bool ais_only = false;        // AIS sentences and no fix: replayed a few messages a step
    std::size_t ais_sentences = 0;
    TrackLogFixReader reader;     // its line reader serves both kinds
    NmeaEpochs epochs;
    std::size_t fix_count = 0;    // fixes in the whole log, counted when it was opened
    int sections = 0, skipped_lines = 0;
    ReplayFix current, next;
    bool has_next = false;
    double speed = 1.0;
    bool loop = false;
    double next_due = 0.0;        // when the next change happens
    bool finished = true;         // no fix current
    unsigned laps = 0;
    bool reported_end = false;

    ReplaySource() = default;
    ReplaySource(const ReplaySource &) = delete;
    ReplaySource &operator=(const ReplaySource &) = delete;
    ~ReplaySource();
};

// Opens the file and reads it through once to check it and count its fixes: a file whose
// first sentence-like line starts with "$" or "!" is an NMEA capture (RMC, GGA, VTG, GSA, and
// AIS sentences, which go to the AIS targets as their epoch is replayed; a capture of AIS
// sentences only is replayed kAisReplayStep messages a second), anything else a track log
// (one without a header is refused with the track log's no-data text).
// False with `error` set.
bool ReplaySourceOpen(ReplaySource &s, const std::string &path, std::string &error);

// The served values of one logged fix. A log records no receiver mode; as in the viewer's
// own playback the fix is reported as "locked on" (mode 0).
GpsServedFix ServedFixFromLog(const TrackLogFix &f);

// Makes the first fix current at `now`.
void ReplaySourceStart(ReplaySource &s, double speed, bool loop, double now, GpsServedFix &fix);

// Seconds until the next change, or -1 when the replay has ended.
double ReplaySourceWait(const ReplaySource &s, double now);

void ReplaySourceTick(ReplaySource &s, double now, GpsServedFix &fix);
