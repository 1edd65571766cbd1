// Start-up of the viewer and the timers that open maps.
#pragma once
#include <X11/Intrinsic.h>

// Runs the whole start-up in its fixed order and then the event loop; never returns.
[[noreturn]] void StartupSequence(int argc, char **argv);

// The shell's title: "Kelvor Map Viewer - [text]".
void SetMainTitle(const char *text);

// Opens the current map 100 ms from now without reading the object file again (after the
// map selection dialog chose a map).
void StartReloadTimer();
void ReloadTimer(XtPointer client, XtIntervalId *id);
void StartupTimer(XtPointer client, XtIntervalId *id);
