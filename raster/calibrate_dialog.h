// The "Calibrate Map" dialog: two points picked on the map with their typed positions
// become the map's linear calibration and are written into its description file.
#pragma once

#include "raster/calibration_file.h"

struct CurrentMap;


// The menu command; runs the dialog to completion.
void calibrate_map_dialog();

// A button released over the map at view pixel (x, y) while a point toggle is set: asks for
// the point's position and, when confirmed, stores the point.
void calibration_pick_point(int x, int y);

// Rewrites the description file of `map` with the current calibration points; a file that
// cannot be written is reported on standard error.
void write_calibration(const CurrentMap &map);
