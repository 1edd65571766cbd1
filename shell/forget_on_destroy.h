// A module that keeps a window's widgets (a dialog built once, then shown again) goes back to
// its initial state when that window is destroyed, so nothing later reaches widgets, GCs or
// pixmaps of a display that has gone: the main window closing, or a test's display.
#pragma once
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

template <class State>
void ForgetOnDestroy(Widget window, State &state)
{
    XtAddCallback(
        window, XtNdestroyCallback,
        [](Widget, XtPointer client, XtPointer) { *static_cast<State *>(client) = State{}; },
        &state);
}
