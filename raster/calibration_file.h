// Calibration by the user (core): the map pixel of a picked view pixel, the check of the
// typed positions, and the description file rewritten with the two calibration points.
#pragma once
#include "raster/georef.h"
#include "mapview/map_catalogue.h"

#include <cstdint>
#include <string>

struct MapPixel {
    int32_t x = 0, y = 0;
};

// The map pixel view pixel (vx, vy) shows: (vx x zoom + origin x, vy x zoom + origin y).
MapPixel view_to_map_pixel(const ViewGeometry &view, int vx, int vy);

// Whether a typed position can be stored as a calibration point: finite, latitude within
// +-90 and longitude within +-180 (anything else cannot be written and read back).
bool calibration_position_valid(double lat, double lon);

// One calibration line: compact latitude, compact longitude, ", %d, %d" with the map pixel.
std::string calibration_point_line(double lat, double lon, int32_t x, int32_t y);

// The six lines of a description (each ended by a line feed) with lines 4 and 5 replaced by
// the two points of `cal`.
std::string calibration_description_text(const MapDescription &d, const LinearCalibration &cal);

// Rewrites the description file at `path` with that text, through a temporary file beside it
// renamed over it. False when it could not be written; the old file is then unchanged.
bool write_calibration_file(const std::string &path, const MapDescription &d,
                            const LinearCalibration &cal);
