// The chart's view: Mercator on WGS 84, as charts are drawn, true to scale at the view's
// centre; zoom 1 shows the cell at its compilation scale on a screen of 0.28 mm pixels
// (the pixel size chart displays are specified for).
#pragma once
#include <cstdint>

constexpr double kChartPixelMetres = 0.00028;

// Mercator metres (x east, y north) of a position, and back.
double MercatorX(double lon);
double MercatorY(double lat);
double MercatorLat(double y);
inline double MercatorLon(double x) { return x / 6378137.0 * 57.29577951308232; }

struct ChartView {
    double lat = 0, lon = 0;        // centre
    double zoom = 1;                // 2: twice the compilation scale's size
    int width = 1, height = 1;      // pixels
    uint32_t cell_scale = 50000;    // the compilation scale's denominator

    // Scale denominator of the view at its centre.
    double scale() const { return cell_scale / zoom; }
    // Pixels per Mercator metre.
    double pixels_per_metre() const;
    // Window pixel (fractional) of a position, and the position of a pixel.
    void to_pixel(double lat, double lon, double *x, double *y) const;
    void to_latlon(double x, double y, double *lat, double *lon) const;
};

// Fitting a rectangle of positions into the window: the zoom that shows all of it.
double ZoomToFit(const ChartView &v, double south, double west, double north, double east);
