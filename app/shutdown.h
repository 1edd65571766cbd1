// Quitting: File, Exit and the window manager's close request end here.
#pragma once
#include <X11/Intrinsic.h>

// Asks every exit saver first and returns when one keeps the program open (its save failed
// and the user was told); otherwise saves the layout and the open state, flushes the profile
// and ends with status 0.
void ShutdownSequence();

// WM_DELETE_WINDOW runs ShutdownSequence; editres requests are answered.
void InstallShellProtocols(Widget shell);
