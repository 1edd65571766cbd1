// Least-squares polynomials through ground control points: see gcp_polynomial.h.
#include "raster/gcp_polynomial.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

int terms_of(int order) { return order == 1 ? 3 : order == 2 ? 6 : 10; }

void terms(double u, double v, int n, double *t)
{
    t[0] = 1, t[1] = u, t[2] = v;
    if (n > 3) t[3] = u * u, t[4] = u * v, t[5] = v * v;
    if (n > 6) t[6] = u * u * u, t[7] = u * u * v, t[8] = u * v * v, t[9] = v * v * v;
}

double apply(const double *c, double u, double v, int n)
{
    double t[10];
    terms(u, v, n, t);
    double s = 0;
    for (int i = 0; i < n; ++i) s += c[i] * t[i];
    return s;
}

// Solves the normal equations of both outputs at once (Gaussian elimination with partial
// pivoting on the n x n matrix); false when it is singular.
bool solve(double a[10][10], double b1[10], double b2[10], int n)
{
    double largest = 0;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) largest = std::max(largest, std::fabs(a[i][j]));
    const double tiny = largest * 1e-13;
    for (int col = 0; col < n; ++col) {
        int pivot = col;
        for (int r = col + 1; r < n; ++r)
            if (std::fabs(a[r][col]) > std::fabs(a[pivot][col])) pivot = r;
        if (!(std::fabs(a[pivot][col]) > tiny)) return false;
        if (pivot != col) {
            for (int j = 0; j < n; ++j) std::swap(a[col][j], a[pivot][j]);
            std::swap(b1[col], b1[pivot]);
            std::swap(b2[col], b2[pivot]);
        }
        for (int r = col + 1; r < n; ++r) {
            const double f = a[r][col] / a[col][col];
            for (int j = col; j < n; ++j) a[r][j] -= f * a[col][j];
            b1[r] -= f * b1[col];
            b2[r] -= f * b2[col];
        }
    }
    for (int r = n - 1; r >= 0; --r) {
        for (int j = r + 1; j < n; ++j) {
            b1[r] -= a[r][j] * b1[j];
            b2[r] -= a[r][j] * b2[j];
        }
        b1[r] /= a[r][r];
        b2[r] /= a[r][r];
    }
    return true;
}

// Fits out1, out2 (less their means m1, m2) as polynomials of the reduced inputs.
bool fit(const std::vector<ControlPoint> &pts, bool from_image, double mu, double mv, double su, double sv,
         double m1, double m2, int n, double *c1, double *c2)
{
    double a[10][10] = {}, b1[10] = {}, b2[10] = {}, t[10];
    for (const ControlPoint &p : pts) {
        const double u = ((from_image ? p.pixel : p.x) - mu) / su, v = ((from_image ? p.line : p.y) - mv) / sv;
        const double o1 = (from_image ? p.x : p.pixel) - m1, o2 = (from_image ? p.y : p.line) - m2;
        terms(u, v, n, t);
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) a[i][j] += t[i] * t[j];
            b1[i] += t[i] * o1;
            b2[i] += t[i] * o2;
        }
    }
    if (!solve(a, b1, b2, n)) return false;
    for (int i = 0; i < n; ++i) c1[i] = b1[i], c2[i] = b2[i];
    return true;
}

}  // namespace

int gcp_default_order(size_t count) { return count >= 6 ? 2 : 1; }

size_t gcp_points_needed(int order) { return size_t(terms_of(order)); }

bool gcp_fit(const std::vector<ControlPoint> &points, int order, GcpPolynomial &p, std::string *why)
{
    p = GcpPolynomial{};
    if (order < 1 || order > 3) order = 1;
    const int n = terms_of(order);
    if (points.size() < size_t(n)) {
        if (why)
            *why = "It has " + std::to_string(points.size()) + " control point" + (points.size() == 1 ? "" : "s") +
                   ", and at least " + std::to_string(n) + " are needed to place it.";
        return false;
    }
    for (const ControlPoint &c : points) {
        p.pixel_mean += c.pixel, p.line_mean += c.line, p.x_mean += c.x, p.y_mean += c.y;
        if (!std::isfinite(c.pixel) || !std::isfinite(c.line) || !std::isfinite(c.x) || !std::isfinite(c.y)) {
            if (why) *why = "One of its control points is not a number.";
            return false;
        }
    }
    const double k = double(points.size());
    p.pixel_mean /= k, p.line_mean /= k, p.x_mean /= k, p.y_mean /= k;
    p.pixel_span = p.line_span = p.x_span = p.y_span = 0;
    for (const ControlPoint &c : points) {
        p.pixel_span = std::max(p.pixel_span, std::fabs(c.pixel - p.pixel_mean));
        p.line_span = std::max(p.line_span, std::fabs(c.line - p.line_mean));
        p.x_span = std::max(p.x_span, std::fabs(c.x - p.x_mean));
        p.y_span = std::max(p.y_span, std::fabs(c.y - p.y_mean));
    }
    const bool spread = p.pixel_span > 0 && p.line_span > 0 && p.x_span > 0 && p.y_span > 0;
    if (!spread ||
        !fit(points, true, p.pixel_mean, p.line_mean, p.pixel_span, p.line_span, p.x_mean, p.y_mean, n, p.to_crs_x,
             p.to_crs_y) ||
        !fit(points, false, p.x_mean, p.y_mean, p.x_span, p.y_span, p.pixel_mean, p.line_mean, n, p.to_pixel,
             p.to_line)) {
        if (why) *why = "Its control points lie on one line (or too close to one) and cannot place it.";
        return false;
    }
    p.order = order;
    return true;
}

void gcp_to_crs(const GcpPolynomial &p, double pixel, double line, double *x, double *y)
{
    const int n = terms_of(p.order);
    const double u = (pixel - p.pixel_mean) / p.pixel_span, v = (line - p.line_mean) / p.line_span;
    *x = p.x_mean + apply(p.to_crs_x, u, v, n);
    *y = p.y_mean + apply(p.to_crs_y, u, v, n);
}

void gcp_to_image(const GcpPolynomial &p, double x, double y, double *pixel, double *line)
{
    const int n = terms_of(p.order);
    const double u = (x - p.x_mean) / p.x_span, v = (y - p.y_mean) / p.y_span;
    *pixel = p.pixel_mean + apply(p.to_pixel, u, v, n);
    *line = p.line_mean + apply(p.to_line, u, v, n);
}
