// The map being shown: its description lines and the off-screen pixmap its driver renders.
#pragma once
#include <X11/Intrinsic.h>
#include <cstdint>
#include <string>

struct CurrentMap {
    std::string file;    // map file name, relative to the map directory
    std::string title;   // description line 1
    std::string line2;   // image base name (image map), TIFF name (GeoTIFF), empty (vector)
    std::string line3;   // "DRG" for a GeoTIFF map
    std::string line4;   // calibration point 1
    std::string line5;   // calibration point 2
    std::string line6;   // kept, not interpreted
    Pixmap pixmap = None;  // owned by the driver that made it
    // The pixmap's size, set with it by its driver: the view needs it on every copy, and
    // asking the server would cost a round trip over a network display.
    unsigned pixmap_width = 0, pixmap_height = 0;
    uint16_t width = 0;    // image size (raster maps) or view size (vector maps)
    uint16_t height = 0;
};

extern CurrentMap curmap;
