// The track log playback dialog: plays a log back into the GPS fix, so the position marker
// follows the recorded track, with play, stop, rewind, skip, speed and section-end controls.
#pragma once

// Opens `path` and runs the dialog until the user closes it (a nested event loop: timers and
// GPS input keep running). Unreadable files and files without a section are reported.
void play_file(const char *path);

// The steps of play_file, for callers that run the event loop themselves: PlaybackBegin
// shows the dialog (false when the file was refused and reported), PlaybackFinished tells
// when the user closed it, PlaybackEnd closes the file.
bool PlaybackBegin(const char *path);
bool PlaybackFinished();
void PlaybackEnd();
