// The current map's geo-referencing in view terms: the calibration state the viewer keeps
// and the two conversions, which go through the current map's driver.
#pragma once
#include "raster/calibration_file.h"
#include "raster/georef.h"

#include <cstdint>

struct CurrentMap;

struct GeorefState {
    LinearCalibration cal;   // image, GeoTIFF and chart fallback; vector map bounds
    GeoFit fit;              // chart REF fit
};
extern GeorefState georef;

// The view's origin and zoom as the conversions take them.
ViewGeometry CurrentViewGeometry();

// The map pixel under view pixel (x, y) at the current origin and zoom.
MapPixel view_map_pixel(int x, int y);

// View pixel of a position on the current map (16-bit, as the drawing primitives take them).
void latlon_to_screen(double lat, double lon, int16_t *vx, int16_t *vy);
// Position of a view pixel on the current map.
void screen_to_latlon(int vx, int vy, double *lat, double *lon);

// Whether positions can be shown on the current map at all.
bool map_calibrated();
// Every map open starts uncalibrated.
void clear_map_calibration();

// Image and GeoTIFF maps: the two calibration points of the description; an uncalibrated
// picture says so in the position field of the status bar.
void read_image_calibration(CurrentMap &map);
