// The "Select a Map" dialog (File, Open...).
#pragma once
#include <X11/Intrinsic.h>

// Shows the map database as a tree; only one dialog at a time.
void show_map_dialog(Widget parent);
