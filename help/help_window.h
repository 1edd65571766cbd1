// The help window: the help file mapped at start-up, one page at a time in an HTML display,
// links, a history, chapter stepping and a small toolbar with tool help.
#pragma once
#include <X11/Intrinsic.h>

// Once at start-up: builds the hidden window and opens the help file (an error dialog when
// there is none or it is broken; help then only rings the bell).
void help_open();
// Opens the window on the page `name` (the index when there is no such page). Registered as
// the viewer behind show_help.
void help_show_page(const char *name);
// At exit: the window's geometry to the profile, when it is worth restoring.
void help_save_layout();

// Hover actions of the help toolbar's buttons.
void HlpMotionAction(Widget w, XEvent *event, String *params, Cardinal *num_params);
void HlpEnterAction(Widget w, XEvent *event, String *params, Cardinal *num_params);
void HlpLeaveAction(Widget w, XEvent *event, String *params, Cardinal *num_params);
