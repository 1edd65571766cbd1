// The Motif window in the light: at dusk and night every widget shows that light's colours
// (night: a dark background and dim red text), both the widgets there when the light changes
// and those made while it holds (a dialog, a menu or a message opened later); by day each
// widget has its own colours again. The map area is the map's and is left alone.
#pragma once
#include "raster/light_mode.h"

// Recolours the whole window for `light`, and from now on every widget made takes it as it
// is made. Call once the main window exists.
void ColourWindow(Light light);
