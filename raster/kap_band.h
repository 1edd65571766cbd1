// Band image builder for chart drawing (core): the rows a view shows, as a palette image.
#pragma once
#include "raster/kap.h"
#include "raster/raster_image.h"

// Builds an image of the panel's full width from rows first, first + step, ... with
// min(end, height) - first rows (a band at zoom above 1 that reaches the chart's bottom
// carries trailing rows past the last chart row; they read as index 0). The palette is
// RGB/1, RGB/2, ...; a panel without one gets a single black entry, so the image always
// holds 1-byte indices. Returns null when the panel is not open or the image cannot be
// allocated; first and end are recorded in the image.
RasterImage *kap_build_image(const ChartPanel &panel, int32_t first, int32_t end, int32_t step);
