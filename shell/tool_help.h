// Toolbars of flat image buttons with tool help: the main window's and the help window's.
#pragma once
#include <X11/Intrinsic.h>

// One entry of a toolbar table.
struct ToolButton {
    int shown;                // 1 = a button is made for this entry
    int gap;                  // extra horizontal offset in pixels
    const char *help_text;    // shown while the pointer rests on the button
    XtCallbackProc callback;  // called with the button widget; null = nothing
    XtPointer callback_data;  // the callback's client data
    Pixmap pixmap;            // the image once loaded
    Widget widget;            // the created button
};

// Parsed once at start-up: the hover tables of the main and the help window's toolbar. The
// help window registers the Hlp*Action actions the second one names.
extern XtTranslations ToolbarHoverTranslations;
extern XtTranslations HelpHoverTranslations;
void ParseHoverTranslations();

// The tool help text of the entry whose button is `w` in `table` (n entries), " ??? " if none.
const char *ToolHelpText(const ToolButton *table, int n, Widget w);

// The toolbar's Toggle Tracking button, which steps through the motion frames while the GPS
// is followed. The toolbar names the button once it has made it.
void SetTrackingButton(Widget button);
// Steps the button through the six motion frames (advance non-zero), or back to the first
// frame (zero).
void SetTrackingButtonFrame(int advance);
