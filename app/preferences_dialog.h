// The preferences dialog: five pages of settings on a tab widget, written to the profile by
// OK. Cancel only pops it down: the edits stay for a later OK.
#pragma once
#include <X11/Intrinsic.h>

// Builds the dialog on first use (from the profile and the viewer's state at that moment),
// then shows it on its "Display" page.
void ShowPreferences(Widget invoker);
// The same on the "Printing" page.
void ShowPrinterSetup();
