// Recording the GPS fixes into a track log while tracking, with the blinking indicator at the
// right end of the status bar (shared with playback).
#pragma once
#include <string>

// Starts recording into `path` (appended to, created when missing); connects to the GPS
// server when tracking is off. An unopenable file is reported and changes nothing.
void log_start(const char *path);
// One GPS poll tick: records the fix when it changed, and blinks the indicator.
void log_poll();
// Ends the recording: the last record again, the end line, the file closed.
void log_stop();
bool LogRecording();
// The log recorded into last in this run (it may still be recording), or empty.
const std::string &LogLastPath();

// The 9x9 indicator in the status field "text_2".
void LogIndicatorDraw();
void LogIndicatorClear();
void LogIndicatorBlink();
