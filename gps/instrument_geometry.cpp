#include "gps/instrument_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

int ScaleBarTenths(int t)
{
    if (t > 10000) return t - t % 1000;
    if (t > 1000) return t - t % 150;
    if (t > 10) return t - t % 10;
    return t;
}

int AnalogFullScale(int analog_max)
{
    return (analog_max == 200 || analog_max == 1000) ? analog_max : 100;
}

void AnalogNeedleEnd(double speed, int full, int *x, int *y)
{
    double v = speed;
    if (!(v >= 0)) v = 0;   // negative, or not a number
    if (v > full) v = full;
    const double a = (300.0 / full * v + 210.0) * 0.017453292519943295;
    *x = static_cast<int>(81 + 75 * std::sin(a));
    *y = static_cast<int>(81 - 75 * std::cos(a));
}

ScreenBox GpsWindowSize(GpsWindow which)
{
    switch (which) {
    case kPlaceLatLon:
    case kPlaceUtm: return {0, 0, 240, 80};
    case kPlaceDigital: return {0, 0, 120, 40};
    case kPlaceAnalog: return {0, 0, 162, 162};
    default: return {0, 0, 300, 200};
    }
}

namespace {

// Room a window manager's frame and title take around a window.
constexpr int kGapX = 12, kGapY = 32;

bool fits(const ScreenBox &b, int sw, int sh)
{
    return b.x >= 0 && b.y >= 0 && b.x + b.width <= sw && b.y + b.height <= sh;
}

}  // namespace

void DefaultGpsWindowPlaces(const ScreenBox &main, int sw, int sh,
                            const ScreenBox (&saved)[kGpsWindows], ScreenBox (&out)[kGpsWindows])
{
    const int cx = main.x + main.width / 2, cy = main.y + main.height / 2;
    std::vector<ScreenBox> taken{main};
    for (const ScreenBox &s : saved)
        if (s.width > 0) taken.push_back(s);
    for (int i = 0; i < kGpsWindows; ++i) {
        if (saved[i].width > 0) {
            out[i] = saved[i];
            continue;
        }
        ScreenBox b = GpsWindowSize(static_cast<GpsWindow>(i));
        auto free_at = [&](int x, int y, bool inside) {
            ScreenBox c{x, y, b.width, b.height};
            if (!fits(c, sw, sh) || c.contains(cx, cy)) return false;
            for (size_t k = inside ? 1 : 0; k < taken.size(); ++k)
                if (ScreenBox{c.x - kGapX / 2, c.y - kGapY / 2, c.width + kGapX, c.height + kGapY}
                        .overlaps(taken[k]))
                    return false;
            b = c;
            return true;
        };
        bool placed = false;
        // Columns beside the main window: rows from its top, going down; right, then left.
        for (int side = 0; side < 2 && !placed; ++side)
            for (int col = 0; col < 4 && !placed; ++col) {
                const int x = side == 0 ? main.x + main.width + kGapX + col * (240 + kGapX)
                                        : main.x - kGapX - b.width - col * (240 + kGapX);
                for (int y = std::max(0, main.y); y + b.height <= sh && !placed; y += 8)
                    placed = free_at(x, y, false);
            }
        // No room on the screen beside it: along the main window's right edge, then its left,
        // clear of the centre.
        for (int side = 0; side < 2 && !placed; ++side) {
            const int x = side == 0 ? main.x + main.width - b.width - 4 : main.x + 4;
            for (int y = main.y + 60; y + b.height <= main.y + main.height && !placed; y += 8)
                placed = free_at(x, y, true);
        }
        if (!placed) b = ScreenBox{main.x + 10, main.y + 10, b.width, b.height};
        out[i] = b;
        taken.push_back(b);
    }
}
