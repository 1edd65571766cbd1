// The current map's geo-referencing in view terms: the calibration state the viewer keeps,
// the two conversions for any map type, and reading a map's calibration when it opens.
#pragma once
#include "raster/georef.h"

#include <cstdint>

struct CurrentMap;

struct GeorefState {
    LinearCalibration cal;   // image, GeoTIFF and chart fallback; vector map bounds
    GeoFit fit;              // chart REF fit
};
extern GeorefState georef;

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
// Vector maps: the bounding positions of the description.
void read_vector_calibration(CurrentMap &map);
// Charts: the REF points of the open panel, fitted; a fit that fails is reported.
void kap_read_refs();

// Vector maps convert through their own projection; set by the vector driver.
struct VectorProjection {
    void (*to_view)(double lat, double lon, int32_t *vx, int32_t *vy) = nullptr;
    void (*to_latlon)(int32_t vx, int32_t vy, double *lat, double *lon) = nullptr;
};
extern VectorProjection vector_projection;
