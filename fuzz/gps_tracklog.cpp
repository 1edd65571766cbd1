// Fuzz target: reading a track log (any file the user picks, or the server is given) and
// scheduling its replay.
#include "tracklog/track_playback.h"
#include "tracklog/track_replay.h"
#include "tracklog/tracklog_format.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

// Playback over the same bytes as a file: every step must move forward, keep the progress
// within 0..100 and the texts terminated, and the whole file must be used up.
void play_through(const uint8_t *data, size_t size)
{
    std::FILE *f = fmemopen(const_cast<uint8_t *>(data), size, "rb");
    if (!f)
        return;
    TrackPlayback p;
    PlaybackOpen(p, f, static_cast<long>(size));
    if (PlaybackFindSection(p)) {
        GpsFix fix;
        p.playing = 1;
        long last = p.reader.position;
        while (PlaybackNextStep(p, fix).kind != PlaybackStepKind::end_of_file) {
            if (p.reader.position <= last || PlaybackProgress(p) < 0 ||
                PlaybackProgress(p) > 100 ||
                std::memchr(fix.dateText, 0, sizeof fix.dateText) == nullptr ||
                std::memchr(fix.timeText, 0, sizeof fix.timeText) == nullptr)
                std::abort();
            last = p.reader.position;
            p.playing = 2;
        }
        if (p.reader.position != static_cast<long>(size))
            std::abort();
        PlaybackSectionText(p);
    }
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > 0)
        play_through(data, size);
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
