// The row of dialog buttons at the bottom of the map selection and map features dialogs.
#pragma once
#include <X11/Intrinsic.h>

struct ActionButton {
    const char *label;
    XtCallbackProc callback;   // may be null
    XtPointer data;
};

// A form "action_area" holding one push button per entry, spread evenly; the first is the
// default button. The form's pane keeps the height of one button row.
Widget action_area(Widget parent, const ActionButton *buttons, int count);
