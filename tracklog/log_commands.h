// The Gps menu's track log commands and the owners of the two log purposes of the file dialog.
#pragma once

void TrackToLog();     // "Track to Log...": asks for a new log file, or rings when recording
void StopLog();        // "Stop Tracking to Log"
void TrackFromLog();   // "Track from Log...": asks for a log file to play back

void record_log_file(const char *path);    // the file chosen for recording
void playback_log_file(const char *path);  // the file chosen for playback
