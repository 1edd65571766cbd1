// One drawing of the vector map for a centre and spans in degrees, onto any output.
#pragma once
#include "canvas/canvas.h"
#include "vector/vector_map.h"

// Fills `map` with the view, reads the styles from the profile, makes the style GCs and
// draws datasets and grid labels through `c`. What could not be read is left in map.errors
// and map.damage for the caller to show.
void VectorDraw(VectorCanvas &c, VectorMap &map, int width, int height, double centreLat,
                double centreLon, double lonSpan, double latSpan, const char *profile);
