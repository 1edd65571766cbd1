// Track log commands.
#include "tracklog/log_commands.h"

#include "app/bell.h"
#include "app/file_dialog.h"
#include "tracklog/log_recorder.h"
#include "tracklog/playback_dialog.h"

void TrackToLog()
{
    if (LogRecording()) {
        Bell();
        return;
    }
    SelectFile(FILE_RECORD_LOG);
}

void StopLog() { log_stop(); }

void TrackFromLog() { SelectFile(FILE_PLAYBACK_LOG); }

void record_log_file(const char *path) { log_start(path); }

void playback_log_file(const char *path) { play_file(path); }
