// Track log recorder.
#include "tracklog/track_recorder.h"

#include "tracklog/tracklog_format.h"

#include <cerrno>
#include <unistd.h>

namespace {

// Writes a whole line and pushes it to the disk; errno is kept on failure.
bool write_line(std::FILE *f, const std::string &line)
{
    if (std::fwrite(line.data(), 1, line.size(), f) != line.size())
        return false;
    if (std::fflush(f) != 0)
        return false;
    // A log is read after a trip, often after the machine lost its power: sync each line.
    // One small write a second keeps the cost low.
    return fdatasync(fileno(f)) == 0 || errno == EINVAL || errno == EROFS;
}

void close_recording(TrackRecorder &r)
{
    r.stream.reset();
    r.last_written.clear();
    r.composed.clear();
}

}  // namespace

bool TrackRecorderStart(TrackRecorder &r, const std::string &path, std::time_t now, int &err)
{
    err = 0;
    std::FILE *f = std::fopen(path.c_str(), "a");
    if (!f) {
        err = errno;
        return false;
    }
    r.stream.reset(f);
    r.path = path;
    r.composed.clear();
    r.last_written.clear();
    if (!write_line(f, TrackLogHeaderLine(now))) {
        err = errno;
        close_recording(r);
        return false;
    }
    return true;
}

TrackRecorderPoll TrackRecorderAddFix(TrackRecorder &r, const GpsFix &fix, int &err)
{
    err = 0;
    if (!r.stream || fix.status <= 0)
        return TrackRecorderPoll::idle;
    r.composed = TrackLogRecordText(fix.status, fix.lat, fix.lon, fix.speed, fix.altitude);
    if (r.composed == r.last_written)
        return TrackRecorderPoll::unchanged;
    if (!write_line(r.stream.get(), TrackLogRecordLine(r.composed, fix.dateText, fix.timeText))) {
        err = errno;
        close_recording(r);
        return TrackRecorderPoll::write_failed;
    }
    r.last_written = r.composed;
    return TrackRecorderPoll::written;
}

bool TrackRecorderStop(TrackRecorder &r, const GpsFix &fix, std::time_t now, int &err)
{
    err = 0;
    if (!r.stream)
        return true;
    bool ok = true;
    if (!r.last_written.empty())
        ok = write_line(r.stream.get(), TrackLogRecordLine(r.composed, fix.dateText, fix.timeText));
    if (ok)
        ok = write_line(r.stream.get(), TrackLogEndLine(now));
    if (!ok)
        err = errno;
    if (std::fclose(r.stream.release()) != 0 && ok) {
        err = errno;
        ok = false;
    }
    close_recording(r);
    return ok;
}
