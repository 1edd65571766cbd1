// Recording fixes into a track log: one section per recording, a record whenever the fix's
// first five fields change, the last record again and an end line at the stop. Every line
// is flushed and synced to the disk as it is written, so a crash or a power loss keeps
// everything recorded up to the last poll.
#pragma once
#include "gps/gps_protocol.h"

#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

struct TrackRecorder {
    struct Closer {
        void operator()(std::FILE *f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> stream;  // none when not recording
    std::string path;
    std::string composed;      // record text built at the last poll
    std::string last_written;  // record text last written; empty after each stop
};

inline bool TrackRecorderActive(const TrackRecorder &r) { return r.stream != nullptr; }

// Opens `path` for appending (created when missing) and writes the section header with the
// UTC time `now`. False with `err` set (errno) when the file cannot be opened or written.
bool TrackRecorderStart(TrackRecorder &r, const std::string &path, std::time_t now, int &err);

enum class TrackRecorderPoll { idle, unchanged, written, write_failed };

// One poll tick: nothing (idle) unless recording with a status above 0; otherwise the record
// is composed and written when it differs from the last written one. On write_failed the
// recording has been closed and `err` holds errno.
TrackRecorderPoll TrackRecorderAddFix(TrackRecorder &r, const GpsFix &fix, int &err);

// Ends the section: the composed record once more with the fix's current date and time
// texts (when anything was recorded), then the end line with the UTC time `now`, and closes
// the file. False with `err` set when a line could not be written; the file is closed
// either way. Does nothing and returns true when not recording.
bool TrackRecorderStop(TrackRecorder &r, const GpsFix &fix, std::time_t now, int &err);
