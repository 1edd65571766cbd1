// The Options switches of the main window and the layout they drive.
#pragma once
#include <X11/Intrinsic.h>

// Show or hide the toolbar / status bar as the switches say and attach "draw_w" to what
// is shown (the bar, else the form's edge).
void LayoutToolbar();
void LayoutStatusbar();

// Each stores the new state, applies it, and writes it to [General] at once.
void ToolbarSwitch(Boolean on);
void StatusbarSwitch(Boolean on);
void ToolHelpSwitch(Boolean on);
void GridSwitch(Boolean on);
// Only records the state: hiding the menu bar would leave no menu to bring it back.
void MenubarSwitch(Boolean on);
