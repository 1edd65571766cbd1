// The "Map Features" dialog (thirteen feature classes switched on or off) and the "Legend"
// window with the built-in legend picture.
#pragma once
#include <X11/Intrinsic.h>

// Opens the dialog; while one is open, nothing more happens.
void map_features_dialog(Widget parent);
// Creates the legend window on first use, then shows it.
void legend_window(Widget parent);
// At exit: the legend window's geometry to the profile (when it was created).
void save_legend_layout();
