#include "enc/chart_view.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr double kA = 6378137.0;
constexpr double kE = 0.0818191908426215;   // WGS 84 first eccentricity
constexpr double kRad = 0.017453292519943295;
}  // namespace

double MercatorX(double lon) { return kA * lon * kRad; }

double MercatorY(double lat)
{
    lat = std::clamp(lat, -89.5, 89.5);
    const double p = lat * kRad, s = std::sin(p);
    return kA * std::log(std::tan(M_PI / 4 + p / 2) * std::pow((1 - kE * s) / (1 + kE * s), kE / 2));
}

double MercatorLat(double y)
{
    const double t = std::exp(-y / kA);
    double p = M_PI / 2 - 2 * std::atan(t);
    for (int i = 0; i < 8; ++i) {
        const double s = std::sin(p);
        p = M_PI / 2 - 2 * std::atan(t * std::pow((1 - kE * s) / (1 + kE * s), kE / 2));
    }
    return p / kRad;
}

double ChartView::pixels_per_metre() const
{
    // The Mercator scale factor at the centre: ground metres there are this many plane metres.
    const double p = lat * kRad, s = std::sin(p);
    const double k = std::sqrt(1 - kE * kE * s * s) / std::cos(p);
    return 1.0 / (scale() * kChartPixelMetres * k);
}

void ChartView::to_pixel(double la, double lo, double *x, double *y) const
{
    const double k = pixels_per_metre();
    *x = width / 2 + (MercatorX(lo) - MercatorX(lon)) * k;
    *y = height / 2 - (MercatorY(la) - MercatorY(lat)) * k;
}

void ChartView::to_latlon(double x, double y, double *la, double *lo) const
{
    const double k = pixels_per_metre();
    *lo = MercatorLon(MercatorX(lon) + (x - width / 2) / k);
    *la = MercatorLat(MercatorY(lat) - (y - height / 2) / k);
}

double ZoomToFit(const ChartView &v, double south, double west, double north, double east)
{
    ChartView one = v;
    one.zoom = 1;
    one.lat = (south + north) / 2;
    const double k = one.pixels_per_metre();
    const double w = (MercatorX(east) - MercatorX(west)) * k, h = (MercatorY(north) - MercatorY(south)) * k;
    const double z = std::min(v.width / std::max(w, 1e-9), v.height / std::max(h, 1e-9));
    return std::clamp(z, 1.0 / 256, 4096.0);
}
