// The zoom steps of raster maps (charts and GeoTIFF images): zoom factor 1..12 map pixels per
// view pixel, with the half-view origin shifts that keep the view's centre in place.
#pragma once
#include <cstdint>

struct ZoomView {
    int32_t origin_x = 0, origin_y = 0;   // map pixel at the view's top-left, never negative
    int32_t zoom = 1;
};

enum class ZoomStep { in, out, out4 };

// Applies one zoom command to `v` for a view of view_w x view_h pixels over a map of
// map_w x map_h pixels. Returns false (and leaves `v` alone) when the step cannot be taken:
// zoom out at 12, zoom in at 1.
bool raster_zoom_step(ZoomStep step, ZoomView &v, int32_t view_w, int32_t view_h, int32_t map_w,
                      int32_t map_h);
