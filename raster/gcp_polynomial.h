// A map placed by ground control points: the polynomial GDAL fits to them by least squares
// (its default transform for such files), from image pixel and line to the points' CRS and,
// fitted on its own, back. The solve is the charts' REF fit's, for any number of points.
// Core, no X.
//
// Pixel and line here are GDAL's: 0 0 is the top-left corner of the top-left pixel.
#pragma once
#include <string>
#include <vector>

struct ControlPoint {
    double pixel = 0, line = 0;   // image position
    double x = 0, y = 0;          // in the points' CRS (easting, northing or lon, lat)
};

struct GcpPolynomial {
    int order = 0;   // 1, 2 or 3; 0 when not fitted
    // Coefficients of the REF fit's terms over normalised inputs ((v - centre) / scale).
    double to_crs_x[10] = {}, to_crs_y[10] = {}, to_pixel[10] = {}, to_line[10] = {};
    double pixel_c = 0, line_c = 0, x_c = 0, y_c = 0;
    double pixel_s = 1, line_s = 1, x_s = 1, y_s = 1;
};

// The order GDAL takes for `count` points when none is asked for: 2 from six points on,
// 1 below; never the third by itself.
int gcp_default_order(size_t count);

// Fits both directions; false with `why` when there are too few points for the order or
// they do not span the image (all on one line).
bool gcp_fit(const std::vector<ControlPoint> &points, int order, GcpPolynomial &p, std::string *why);

void gcp_to_crs(const GcpPolynomial &p, double pixel, double line, double *x, double *y);
void gcp_to_image(const GcpPolynomial &p, double x, double y, double *pixel, double *line);
