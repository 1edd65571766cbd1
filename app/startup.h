// Start-up of the viewer and the timers that open maps.
#pragma once
#include <X11/Intrinsic.h>

// Runs the whole start-up in its fixed order and then the event loop; never returns.
[[noreturn]] void StartupSequence(int argc, char **argv);
