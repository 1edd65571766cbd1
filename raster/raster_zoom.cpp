#include "raster/raster_zoom.h"

#include <algorithm>

namespace {
int32_t not_negative(int64_t v) { return static_cast<int32_t>(std::max<int64_t>(v, 0)); }
}  // namespace

bool raster_zoom_step(ZoomStep step, ZoomView &v, int32_t view_w, int32_t view_h, int32_t map_w,
                      int32_t map_h)
{
    switch (step) {
    case ZoomStep::out:
    case ZoomStep::out4: {
        int32_t d = 12 - v.zoom;
        if (d <= 0) return false;
        d = step == ZoomStep::out ? 1 : std::min(d, 4);
        v.zoom += d;
        // Zooming out does not clamp at the right or bottom edge.
        v.origin_x = not_negative(int64_t(v.origin_x) - int64_t(view_w / 2) * d);
        v.origin_y = not_negative(int64_t(v.origin_y) - int64_t(view_h / 2) * d);
        return true;
    }
    case ZoomStep::in:
        if (v.zoom < 2) return false;
        v.zoom -= 1;
        if (map_w > int64_t(view_w) * v.zoom) v.origin_x += view_w / 2;
        if (map_h > int64_t(view_h) * v.zoom) v.origin_y += view_h / 2;
        return true;
    }
    return false;
}
