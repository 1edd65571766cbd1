#include "enc/raster_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

RasterCanvas::RasterCanvas(int width, int height)
    : w_(std::max(width, 1)), h_(std::max(height, 1)), rgb_(static_cast<size_t>(w_) * h_ * 3, 255)
{
}

void RasterCanvas::MakeStyleGC(StyleBlock &b)
{
    if (b.text[0] == '-' && b.text[1] == '\0') {
        b.gc = 0;
        return;
    }
    styles_.push_back({static_cast<unsigned char>(b.red), static_cast<unsigned char>(b.green),
                       static_cast<unsigned char>(b.blue), std::max<int>(b.width, 1)});
    b.gc = styles_.size();
}

void RasterCanvas::plot(int x, int y, const Style &s)
{
    const int h = s.width / 2;
    for (int yy = y - h; yy < y - h + s.width; ++yy) {
        if (yy < 0 || yy >= h_) continue;
        for (int xx = x - h; xx < x - h + s.width; ++xx) {
            if (xx < 0 || xx >= w_) continue;
            unsigned char *p = &rgb_[(static_cast<size_t>(yy) * w_ + xx) * 3];
            p[0] = s.r;
            p[1] = s.g;
            p[2] = s.b;
        }
    }
}

void RasterCanvas::FillRect(int x1, int y1, int x2, int y2, uintptr_t gc)
{
    if (gc == 0 || gc > styles_.size()) return;
    const Style s{styles_[gc - 1].r, styles_[gc - 1].g, styles_[gc - 1].b, 1};
    for (int y = std::max(y1, 0); y < std::min(y2, h_); ++y)
        for (int x = std::max(x1, 0); x < std::min(x2, w_); ++x) plot(x, y, s);
}

void RasterCanvas::FillPolygon(const VecPoint *p, int n, uintptr_t gc)
{
    if (gc == 0 || gc > styles_.size() || n < 3) return;
    const Style s{styles_[gc - 1].r, styles_[gc - 1].g, styles_[gc - 1].b, 1};
    int ymin = h_, ymax = -1;
    for (int i = 0; i < n; ++i) ymin = std::min<int>(ymin, p[i].y), ymax = std::max<int>(ymax, p[i].y);
    ymin = std::max(ymin, 0);
    ymax = std::min(ymax, h_ - 1);
    for (int y = ymin; y <= ymax; ++y) {
        const double sy = y + 0.5;
        xs_.clear();
        for (int i = 0; i < n; ++i) {
            const VecPoint a = p[i], b = p[(i + 1) % n];
            if ((a.y <= sy) == (b.y <= sy)) continue;
            xs_.push_back(a.x + (sy - a.y) * (b.x - a.x) / double(b.y - a.y));
        }
        std::sort(xs_.begin(), xs_.end());
        for (size_t i = 0; i + 1 < xs_.size(); i += 2) {
            // Pixels whose centres lie inside the span.
            const int x0 = std::max(0, static_cast<int>(std::ceil(xs_[i] - 0.5)));
            const int x1 = std::min(w_ - 1, static_cast<int>(std::ceil(xs_[i + 1] - 0.5)) - 1);
            for (int x = x0; x <= x1; ++x) plot(x, y, s);
        }
    }
}

void RasterCanvas::DrawLine(int x1, int y1, int x2, int y2, uintptr_t gc)
{
    if (gc == 0 || gc > styles_.size()) return;
    const Style &s = styles_[gc - 1];
    // Bresenham; a line far outside is clamped first so that the walk stays short.
    if ((x1 < -s.width && x2 < -s.width) || (y1 < -s.width && y2 < -s.width) ||
        (x1 > w_ + s.width && x2 > w_ + s.width) || (y1 > h_ + s.width && y2 > h_ + s.width))
        return;
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    for (;;) {
        plot(x1, y1, s);
        if (x1 == x2 && y1 == y2) break;
        const int e2 = 2 * err;
        if (e2 >= dy) err += dy, x1 += sx;
        if (e2 <= dx) err += dx, y1 += sy;
    }
}

void RasterCanvas::DrawPolyline(const VecPoint *p, int n, uintptr_t gc)
{
    for (int i = 0; i + 1 < n; ++i) DrawLine(p[i].x, p[i].y, p[i + 1].x, p[i + 1].y, gc);
}

std::string RasterCanvas::ppm() const
{
    std::string out = "P6\n" + std::to_string(w_) + " " + std::to_string(h_) + "\n255\n";
    out.append(reinterpret_cast<const char *>(rgb_.data()), rgb_.size());
    return out;
}
