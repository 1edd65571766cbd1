// Arithmetic of the map view (no X): centring with its clamp, rectangle zoom, and which part
// of the view the map pixmap covers.
#pragma once
#include <cstdint>

struct ViewRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// New origin along one axis after centring on view pixel `click`: the origin moves by
// (click - view / 2) * zoom (32-bit, so charts beyond 32767 pixels stay reachable), then
// stays within 0 .. map - view (the view size in view pixels, not scaled by the zoom) and
// never goes negative.
int32_t centred_origin(int32_t origin, int click, int view, int zoom, int map);

struct RectZoom {
    bool valid = false;  // false for an empty rectangle or a view of no size
    int16_t zoom = 1;
    int32_t origin_x = 0, origin_y = 0;
};
// Zoom and origin that show the rectangle (x1, y1)-(x2, y2) of view pixels.
RectZoom zoom_to_rect(int x1, int y1, int x2, int y2, int view_w, int view_h, int zoom,
                      int origin_x, int origin_y);

// The part of the view (from its top-left) that a pixmap of pw x ph shows when view pixel
// (0, 0) is pixmap pixel (off_x, off_y).
ViewRect covered_part(int pw, int ph, int off_x, int off_y);
ViewRect intersect(const ViewRect &a, const ViewRect &b);
// The parts of `want` outside `cover`, at most four; returns their number.
int uncovered_parts(const ViewRect &want, const ViewRect &cover, ViewRect out[4]);
