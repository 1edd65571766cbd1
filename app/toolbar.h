// The toolbar of flat image buttons and its tool help.
#pragma once
#include <X11/Intrinsic.h>

// One entry of a toolbar table.
struct ToolButton {
    int shown;                // 1 = a button is made for this entry
    int gap;                  // extra horizontal offset in pixels
    const char *help_text;    // shown while the pointer rests on the button
    XtCallbackProc callback;  // called with the button widget; null = nothing
    Pixmap pixmap;            // the image once loaded
    Widget widget;            // the created button
};

// Parsed once at start-up: the hover tables of the main and the help window's toolbar.
extern XtTranslations ToolbarHoverTranslations;
extern XtTranslations HelpHoverTranslations;
void ParseHoverTranslations();

// Makes the buttons of the main toolbar from the built-in toolbar images; an entry whose
// image failed gets no button.
void CreateToolbarButtons();

// The tool help text of the entry whose button is `w` in `table` (n entries), " ??? " if none.
const char *ToolHelpText(const ToolButton *table, int n, Widget w);

// Steps the Toggle Tracking button through the six motion frames (advance non-zero), or
// back to the first frame (zero).
void SetTrackingButtonFrame(int advance);

// Hover actions of the main toolbar's buttons.
void MyMotionAction(Widget w, XEvent *event, String *params, Cardinal *num_params);
void MyEnterAction(Widget w, XEvent *event, String *params, Cardinal *num_params);
void MyLeaveAction(Widget w, XEvent *event, String *params, Cardinal *num_params);
