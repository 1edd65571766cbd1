// What the track logs plug into the viewer: the Gps menu's three log commands, the two log
// purposes of the file dialog, the recorder's poll-tick point, and the stops a recording
// gets when tracking ends and when the program quits.
#include "gps/tracking.h"
#include "shell/bell.h"
#include "shell/commands.h"
#include "shell/file_dialog.h"
#include "shell/lifecycle.h"
#include "tracklog/log_recorder.h"
#include "tracklog/playback_dialog.h"

namespace {

// A recording ends before the connection closes, so its last record is the last fix.
constexpr int kStopRecordingFirst = 100;

void track_to_log_cmd(Widget, XtPointer)
{
    if (LogRecording()) {
        Bell();
        return;
    }
    SelectFile(FILE_RECORD_LOG);
}

void stop_log_cmd(Widget, XtPointer) { log_stop(); }

void track_from_log_cmd(Widget, XtPointer) { SelectFile(FILE_PLAYBACK_LOG); }

}  // namespace

ZARN_REGISTRATION(tracklog_registration)
{
    RegisterCommand(CMD_TRACK_TO_LOG, track_to_log_cmd);
    RegisterCommand(CMD_STOP_LOG, stop_log_cmd);
    RegisterCommand(CMD_TRACK_FROM_LOG, track_from_log_cmd);
    SetFileOwner(FILE_RECORD_LOG, log_start);
    SetFileOwner(FILE_PLAYBACK_LOG, play_file);
    OnPollTick(kPollTickTrackLog, log_poll);
    OnTrackingStopped(kStopRecordingFirst, log_stop);
    OnShutdown(kShutdownTrackLog, log_stop);
}
