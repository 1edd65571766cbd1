// The drawing and zooming that chart and GeoTIFF maps share: the pixmap has the view's size
// and each drawing builds only the band of map rows and columns the view shows, at the
// current zoom, and renders it. A map type supplies the band builder.
#pragma once
#include "raster/raster_image.h"

#include <cstdint>

// Builds the map pixels of rows first_row, first_row + step, ... (at most rows of them) and
// columns first_col, first_col + step, ... (at most cols), all inside the map. Null on failure.
using BandBuilder = RasterImagePtr (*)(int32_t first_row, int32_t first_col, int32_t step,
                                       int32_t rows, int32_t cols);

struct RasterMapState {
    BandBuilder build = nullptr;
    int32_t width = 0, height = 0;      // map size in map pixels
    uint16_t view_width = 0, view_height = 0;   // view size when the pixmap was made
};

// Set up for a newly opened raster map of the given size (the pixmap is made on first draw).
void raster_map_open(BandBuilder build, int32_t width, int32_t height);
// Rebuild the pixmap for the current origin and zoom, then refresh with the warp flag.
void raster_map_draw(int warp);
void raster_map_redraw();
void raster_map_zoom_in();
void raster_map_zoom_out();
void raster_map_zoom_out4();
// Prints what the view shows from the map's own colours (the driver table's print).
struct PrintJob;
bool raster_map_print(PrintJob &job);

// The rows and columns of the view a band covers: how many map rows (cols) from `first`
// every `step` stay inside a map of `size`, at most `view`.
int32_t raster_band_extent(int32_t first, int32_t step, int32_t size, int32_t view);

extern RasterMapState raster_map;
