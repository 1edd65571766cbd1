// Quitting: File, Exit and the window manager's close request end here.
#pragma once
#include <X11/Intrinsic.h>

// Saves the layout and the open state, flushes the profile and ends with status 0.
[[noreturn]] void ShutdownSequence();

// WM_DELETE_WINDOW runs ShutdownSequence; editres requests are answered.
void InstallShellProtocols(Widget shell);
