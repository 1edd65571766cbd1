// The small yellow pop-up label of tool help, shared by both toolbars.
#pragma once
#include <X11/Intrinsic.h>

// Shows `text` beside `button` (a child of a toolbar in `parent`), `y_offset` pixels below the
// button's top. Nothing happens while the Tool Help switch is off.
void show_tip(Widget parent, Widget button, const char *text, int y_offset);

// Removes a shown tip; nothing while the Tool Help switch is off or no tip is shown.
void undo_tip();
