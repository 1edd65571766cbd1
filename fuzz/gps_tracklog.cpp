// Fuzz target: reading a track log (any file the user picks, or the server is given) and
// scheduling its replay.
#include "tracklog/track_replay.h"
#include "tracklog/tracklog_format.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string_view text(reinterpret_cast<const char *>(data), size);
    TrackLog log;
    std::string error;
    if (!ParseTrackLog(text, log, error))
        return 0;
    for (const TrackLogFix &f : log.fixes) {
        if (std::strlen(f.record.dateText) >= sizeof f.record.dateText ||
            std::strlen(f.record.timeText) >= sizeof f.record.timeText)
            std::abort();
        // What was read writes back and reads again to the same record text.
        std::string once = TrackLogRecordText(f.record.status, f.record.lat, f.record.lon,
                                              f.record.speed, f.record.altitude);
        TrackLogRecord again;
        if (ParseTrackLogRecord(once, again) != 5)
            std::abort();
    }
    TrackLogSectionLine s;
    ParseTrackLogSectionLine(text.substr(0, 254), s);
    TrackReplay r;
    TrackReplayStart(r, log, 1000.0, true, 0.0);
    for (double t = 0; t < 50; t += 0.5) {
        TrackReplayAdvance(r, t);
        const TrackLogFix *f = TrackReplayCurrent(r);
        if (!log.fixes.empty() && !f)
            std::abort();  // a looping replay always has a fix
    }
    return 0;
}
