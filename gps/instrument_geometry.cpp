#include "gps/instrument_geometry.h"

#include <cmath>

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

void DefaultInstrumentPosition(bool analog, int x, int y, int w, int h, int *px, int *py)
{
    if (analog) {
        if (w > 293 && h > 239) {
            *px = x + (w - 293) / 2;
            *py = y + (h - 239) / 2;
        } else {
            *px = x + 100;
            *py = y + 100;
        }
    } else if (w > 100 && h > 40) {
        *px = x + (w - 100) / 2;
        *py = y + (h - 40) / 2;
    } else {
        *px = x + 10;
        *py = y + 10;
    }
}
