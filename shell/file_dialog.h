// The one file selection dialog "file_sb". Each opening has a purpose; OK hands the chosen
// path to that purpose's owner.
#pragma once

enum FilePurpose {
    FILE_PLAYBACK_LOG = 0,  // "Select a log file", track log playback
    FILE_RECORD_LOG = 1,    // "Select a new log file", track log recording
    FILE_ROUTE_LOAD = 2,    // "Select a route file", route loading
    FILE_ROUTE_SAVE = 3,    // "Save route file", route writing
    FILE_MARKERS = 4,       // "Select a marker file", marker import
};

// The subsystem that takes the files of a purpose registers itself (from its own folder);
// a purpose has one owner, and a second is refused at start-up.
using FileOwner = void (*)(const char *path);
void SetFileOwner(int purpose, FileOwner owner);

// A purpose of a feature's own, keyed by name ("gpx.import"), with the dialog's title and
// filter pattern and the owner that takes the chosen file. Gives the number to SelectFile.
int RegisterFilePurpose(const char *key, const char *title, const char *filter, FileOwner owner);

// Opens the dialog for one purpose with its title and filter.
void SelectFile(int purpose);
// Shows the dialog (made on first use) with this title and filter pattern.
void OpenFileDialog(const char *title, const char *filter);
// Asks for a route file to save to (pattern, else "*.zrou") and waits: true when the route
// owner was handed a path, false when the user cancelled.
bool SaveRouteDialog(const char *pattern);
