// A chart's colours for the light: by day its RGB/ set, at dusk its DSK/ set, at night its
// NGT/ set; a header without the set gets RGB/ dimmed by the common rule. Core, no X.
#pragma once
#include "raster/kap.h"
#include "raster/light_mode.h"

// The table's name for the light ("RGB", "DSK", "NGT").
const char *kap_light_table(Light light);
// Fills out[0 .. count) and returns count (0 when the chart has no colours). Allocates
// nothing, so it may run while the chart's mapping is guarded.
int kap_light_palette(const ChartPanel &panel, Light light, KapRgb out[256]);
