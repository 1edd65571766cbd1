// Where a map of the library lies and how fine it is, read through each kind's own
// georeference without drawing anything: a chart's PLY outline (else its corners through the
// REF fit), a keyed GeoTIFF's corners through its CRS, an electronic chart cell's extent from
// its converted form, a calibrated picture's corners by its two points. Core: no X.
#pragma once
#include "mapview/map_catalogue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct BoundsPoint {
    double lat = 0, lon = 0;
};

struct MapBounds {
    std::string file;                  // as opened: relative to the map directory
    int16_t type = -1;                 // the map type it opens as
    double metres_per_pixel = 0;       // on the ground, at zoom 1: the smaller, the finer
    std::vector<BoundsPoint> outline;  // a ring, not closed (last != first)
    double south = 0, west = 0, north = 0, east = 0;   // the outline's box
};

// Sets the box from the outline.
void set_bounds_box(MapBounds &b);

// Bounds of the map a map.db entry opens; none when the entry is no single map (a group, a
// vector map), its file cannot be read, or its georeference is unknown (an uncalibrated
// picture, an electronic chart cell never converted).
std::optional<MapBounds> read_map_bounds(const std::string &mapdir, const MapDbEntry &entry);
// The same for a map given by file and type (the map shown now).
std::optional<MapBounds> read_map_bounds(const std::string &mapdir, const std::string &file, int16_t type);

// What a bounds reading depends on: the files' names, sizes and modification times (the
// description's picture or TIFF, the cell's updates and its converted form included). A
// stored reading with another key is read again. Empty when the file cannot be found.
std::string map_bounds_key(const std::string &mapdir, const std::string &file, int16_t type);
