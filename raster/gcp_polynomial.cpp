// Least-squares polynomials through ground control points: see gcp_polynomial.h.
#include "raster/gcp_polynomial.h"

#include "raster/georef.h"

#include <cmath>

namespace {

// One direction: outputs o1, o2 as polynomials of the normalised inputs i1, i2.
bool fit(std::vector<double> i1, std::vector<double> i2, const std::vector<double> &o1,
         const std::vector<double> &o2, int order, double *c1, double *s1, double *c2, double *s2, double *k1,
         double *k2)
{
    const int n = int(i1.size());
    fit_normalise(i1.data(), n, c1, s1);
    fit_normalise(i2.data(), n, c2, s2);
    for (int i = 0; i < n; ++i) {
        i1[size_t(i)] = (i1[size_t(i)] - *c1) / *s1;
        i2[size_t(i)] = (i2[size_t(i)] - *c2) / *s2;
    }
    return fit_solve(order, n, i1.data(), i2.data(), o1.data(), o2.data(), k1, k2) == geofit_ok;
}

}  // namespace

int gcp_default_order(size_t count) { return count >= 6 ? 2 : 1; }

bool gcp_fit(const std::vector<ControlPoint> &points, int order, GcpPolynomial &p, std::string *why)
{
    p = GcpPolynomial{};
    const size_t needed = size_t(fit_terms(order));
    if (needed == 0) return false;
    if (points.size() < needed) {
        if (why)
            *why = "It has " + std::to_string(points.size()) + " control point" + (points.size() == 1 ? "" : "s") +
                   ", and at least " + std::to_string(needed) + " are needed to place it.";
        return false;
    }
    std::vector<double> pixel, line, x, y;
    for (const ControlPoint &c : points) {
        if (!std::isfinite(c.pixel) || !std::isfinite(c.line) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
            if (why) *why = "One of its control points is not a number.";
            return false;
        }
        pixel.push_back(c.pixel), line.push_back(c.line), x.push_back(c.x), y.push_back(c.y);
    }
    if (!fit(pixel, line, x, y, order, &p.pixel_c, &p.pixel_s, &p.line_c, &p.line_s, p.to_crs_x, p.to_crs_y) ||
        !fit(x, y, pixel, line, order, &p.x_c, &p.x_s, &p.y_c, &p.y_s, p.to_pixel, p.to_line)) {
        if (why) *why = "Its control points lie on one line (or too close to one) and cannot place it.";
        return false;
    }
    p.order = order;
    return true;
}

void gcp_to_crs(const GcpPolynomial &p, double pixel, double line, double *x, double *y)
{
    const double u = (pixel - p.pixel_c) / p.pixel_s, v = (line - p.line_c) / p.line_s;
    *x = fit_sum(p.to_crs_x, p.order, u, v);
    *y = fit_sum(p.to_crs_y, p.order, u, v);
}

void gcp_to_image(const GcpPolynomial &p, double x, double y, double *pixel, double *line)
{
    const double u = (x - p.x_c) / p.x_s, v = (y - p.y_c) / p.y_s;
    *pixel = fit_sum(p.to_pixel, p.order, u, v);
    *line = fit_sum(p.to_line, p.order, u, v);
}
