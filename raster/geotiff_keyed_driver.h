// GeoTIFFs through the page reader (raster/tiff_pyramid.h): the map type of a TIFF that is a
// map by its own geo keys, and the reader a described GeoTIFF falls back to when the strip
// loader cannot take its file (tiled, YCbCr, other codecs).
#pragma once
#include "raster/raster_image.h"

#include <cstdint>
#include <string>

class TiffPyramid;

// The module's one open file; opening replaces what it held.
TiffPyramid &map_pyramid();
bool map_pyramid_load(const std::string &path, std::string *message);
void map_pyramid_release();
// The raster driver's band builder over map_pyramid(), as RGB.
RasterImagePtr map_pyramid_band(int32_t first_row, int32_t first_col, int32_t step, int32_t rows,
                                int32_t cols);
