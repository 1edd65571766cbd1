/*
 * Converts between view pixels and map pixels, where one view pixel spans `zoom` map pixels and
 * the origin is the map pixel at the view's top-left. The rectangle functions work purely in view
 * pixels, and uncovered_parts relies on intersect giving a zero size when two rectangles do not
 * meet. Nothing here keeps state.
 */
#include "mapview/view_geometry.h"

#include <algorithm>
#include <cstdlib>

int32_t centred_origin(int32_t origin, int click, int view, int zoom, int map)
{
    int64_t o = int64_t(origin) + int64_t(click - view / 2) * zoom;
    if (o < 0) o = 0;
    if (o + view > map) o = map - view;
    // A map smaller than the view makes the upper bound negative: map 300 and view 400 give -100,
    // brought back to 0 here.
    if (o < 0) o = 0;
    return static_cast<int32_t>(std::min<int64_t>(o, INT32_MAX));
}

RectZoom zoom_to_rect(int x1, int y1, int x2, int y2, int view_w, int view_h, int zoom,
                      int origin_x, int origin_y)
{
    RectZoom r;
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    if (dx == 0 || dy == 0 || view_w <= 0 || view_h <= 0) return r;
    // The smaller ratio lets both sides fit; at least 1 keeps the next division defined. A 200x100
    // rectangle in an 800x600 view gives min(4, 6) = 4, so zoom 8 becomes 2.
    const int f = std::max(1, std::min(view_w / dx, view_h / dy));
    const int nz = std::max(1, zoom / f);
    const int cx = (std::min(x1, x2) + dx / 2) * zoom + origin_x;
    const int cy = (std::min(y1, y2) + dy / 2) * zoom + origin_y;
    r.valid = true;
    r.zoom = static_cast<int16_t>(nz);
    r.origin_x = std::max(0, cx - (view_w / 2) * nz);
    r.origin_y = std::max(0, cy - (view_h / 2) * nz);
    return r;
}

ViewRect covered_part(int pw, int ph, int off_x, int off_y)
{
    ViewRect r;
    r.x = std::max(0, -off_x);
    r.y = std::max(0, -off_y);
    r.w = std::max(0, pw - off_x - r.x);
    r.h = std::max(0, ph - off_y - r.y);
    return r;
}

ViewRect intersect(const ViewRect &a, const ViewRect &b)
{
    ViewRect r;
    r.x = std::max(a.x, b.x);
    r.y = std::max(a.y, b.y);
    r.w = std::max(0, std::min(a.x + a.w, b.x + b.w) - r.x);
    r.h = std::max(0, std::min(a.y + a.h, b.y + b.h) - r.y);
    return r;
}

int uncovered_parts(const ViewRect &want, const ViewRect &cover, ViewRect out[4])
{
    if (want.w <= 0 || want.h <= 0) return 0;
    const ViewRect in = intersect(want, cover);
    if (in.w <= 0 || in.h <= 0) {
        out[0] = want;
        return 1;
    }
    int n = 0;
    const int right = want.x + want.w, bottom = want.y + want.h;
    // Above and below span the full width, left and right just the shared rows, so no parts
    // overlap.
    if (in.y > want.y) out[n++] = {want.x, want.y, want.w, in.y - want.y};                 // above
    if (in.y + in.h < bottom) out[n++] = {want.x, in.y + in.h, want.w, bottom - in.y - in.h};  // below
    if (in.x > want.x) out[n++] = {want.x, in.y, in.x - want.x, in.h};                     // left
    if (in.x + in.w < right) out[n++] = {in.x + in.w, in.y, right - in.x - in.w, in.h};     // right
    return n;
}
