// The small yellow pop-up label of tool help, shared by both toolbars.
#pragma once
#include <X11/Intrinsic.h>

// Shows `text` beside `button` (a child of a toolbar in `parent`), `y_offset` pixels below the
// button's top. Nothing happens while the Tool Help switch is off.
void show_tip(Widget parent, Widget button, const char *text, int y_offset);

// Removes a shown tip; nothing while the Tool Help switch is off or no tip is shown.
void undo_tip();

// How long the pointer rests on a toolbar button before its help shows, in milliseconds: the
// resource "toolHelpDelay" (class ToolHelpDelay), 550 unless set. Read once per display.
unsigned long ToolHelpDelayMs();
