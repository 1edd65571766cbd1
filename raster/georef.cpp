#include "raster/georef.h"
#include <algorithm>
#include <cstdlib>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

const char kUncalibratedText[] = "Uncalibrated map, x/y display only.";

namespace {

void terms(double e, double n, double *t)
{
    t[0] = 1;
    t[1] = e;
    t[2] = n;
    t[3] = e * e;
    t[4] = e * n;
    t[5] = n * n;
    t[6] = e * e * e;
    t[7] = e * e * n;
    t[8] = e * n * n;
    t[9] = n * n * n;
}

// Mean and half-range of the values, the range kept non-zero so a constant input still
// normalises (the solve then reports it as singular, as for raw values).
void normaliser(const double *v, int count, double *centre, double *scale)
{
    double lo = v[0], hi = v[0], sum = 0;
    for (int i = 0; i < count; ++i) {
        lo = std::min(lo, v[i]);
        hi = std::max(hi, v[i]);
        sum += v[i];
    }
    *centre = sum / count;
    *scale = (hi - lo) / 2;
    if (!(*scale > 0))
        *scale = 1;
}

// One solve: coefficients c1, c2 (m each) of the two right-hand sides v1, v2 over the
// p points (e[i], n[i]) (already normalised). Least squares when p > m. The system is at
// most 10 x 10, so it lives on the stack and the solve cannot run out of memory.
int solve(int m, int p, const double *e, const double *n, const double *v1, const double *v2,
          double *c1, double *c2)
{
    if (p < m)
        return geofit_too_few;
    double M[kGeoFitMaxTerms][kGeoFitMaxTerms] = {};
    double a[kGeoFitMaxTerms] = {}, b[kGeoFitMaxTerms] = {};
    double t[kGeoFitMaxTerms];
    if (p == m) {
        for (int i = 0; i < p; ++i) {
            terms(e[i], n[i], t);
            for (int k = 0; k < m; ++k)
                M[i][k] = t[k];
            a[i] = v1[i];
            b[i] = v2[i];
        }
    } else {
        for (int i = 0; i < p; ++i) {
            terms(e[i], n[i], t);
            for (int j = 0; j < m; ++j) {
                for (int k = j; k < m; ++k)
                    M[j][k] += t[j] * t[k];
                a[j] += t[j] * v1[i];
                b[j] += t[j] * v2[i];
            }
        }
        for (int j = 0; j < m; ++j)
            for (int k = 0; k < j; ++k)
                M[j][k] = M[k][j];
    }

    // Gauss-Jordan with partial pivoting, both right-hand sides at once. A pivot that is
    // zero, or negligible beside its column's scale, means the points cannot determine the
    // polynomial (collinear points, repeated points).
    double colmax[kGeoFitMaxTerms] = {};
    for (int i = 0; i < m; ++i)
        for (int k = 0; k < m; ++k)
            colmax[k] = std::max(colmax[k], std::fabs(M[i][k]));
    for (int i = 0; i < m; ++i) {
        int piv = i;
        for (int r = i + 1; r < m; ++r)
            if (std::fabs(M[r][i]) > std::fabs(M[piv][i]))
                piv = r;
        const double pv = M[piv][i];
        if (pv == 0 || std::fabs(pv) <= colmax[i] * 1e-12)
            return geofit_singular;
        if (piv != i) {
            for (int k = 0; k < m; ++k)
                std::swap(M[i][k], M[piv][k]);
            std::swap(a[i], a[piv]);
            std::swap(b[i], b[piv]);
        }
        for (int r = 0; r < m; ++r) {
            if (r == i)
                continue;
            const double f = M[r][i] / M[i][i];
            if (f == 0)
                continue;
            for (int k = i; k < m; ++k)
                M[r][k] -= f * M[i][k];
            a[r] -= f * a[i];
            b[r] -= f * b[i];
        }
    }
    for (int j = 0; j < m; ++j) {
        c1[j] = a[j] / M[j][j];
        c2[j] = b[j] / M[j][j];
    }
    return geofit_ok;
}

int32_t trunc_to_int(double v)
{
    // Positions far off the map must not overflow the conversion.
    constexpr double lim = 2147483647.0;
    if (!(v > -lim))
        return std::numeric_limits<int32_t>::min();
    if (v > lim)
        return std::numeric_limits<int32_t>::max();
    return int32_t(v);
}

}  // namespace

void fit_normalise(const double *v, int count, double *centre, double *scale)
{
    normaliser(v, count, centre, scale);
}

int fit_solve(int order, int count, const double *e, const double *n, const double *v1, const double *v2, double *c1,
              double *c2)
{
    const int m = fit_terms(order);
    if (m == 0) return geofit_bad_order;
    return solve(m, count, e, n, v1, v2, c1, c2);
}

double fit_sum(const double *c, int order, double e, double n)
{
    double t[kGeoFitMaxTerms];
    terms(e, n, t);
    double s = 0;
    for (int k = 0; k < fit_terms(order); ++k) s += c[k] * t[k];
    return s;
}

int fit_terms(int order)
{
    return order >= 1 && order <= 3 ? (order + 1) * (order + 2) / 2 : 0;
}

namespace {

int fit_order(GeoFit &fit, int order)
{
    fit.order = order;
    const int m = fit_terms(order);
    if (fit.count < m)
        return geofit_too_few;

    const int p = fit.count;
    double e[kGeoFitMaxPoints], n[kGeoFitMaxPoints];
    normaliser(fit.x, p, &fit.xy_e0, &fit.xy_se);
    normaliser(fit.y, p, &fit.xy_n0, &fit.xy_sn);
    for (int i = 0; i < p; ++i) {
        e[i] = (fit.x[i] - fit.xy_e0) / fit.xy_se;
        n[i] = (fit.y[i] - fit.xy_n0) / fit.xy_sn;
    }
    int st = solve(m, p, e, n, fit.longitude, fit.latitude, fit.lon_of_xy, fit.lat_of_xy);
    if (st != geofit_ok)
        return st;

    normaliser(fit.longitude, p, &fit.lonlat_e0, &fit.lonlat_se);
    normaliser(fit.latitude, p, &fit.lonlat_n0, &fit.lonlat_sn);
    for (int i = 0; i < p; ++i) {
        e[i] = (fit.longitude[i] - fit.lonlat_e0) / fit.lonlat_se;
        n[i] = (fit.latitude[i] - fit.lonlat_n0) / fit.lonlat_sn;
    }
    return solve(m, p, e, n, fit.x, fit.y, fit.x_of_lonlat, fit.y_of_lonlat);
}

}  // namespace

int fit_refs(GeoFit &fit)
{
    if (fit.count < 0 || fit.count > kGeoFitMaxPoints)
        return fit.status = geofit_bad_count;
    int order = fit.count < 6 ? 1 : fit.count < 10 ? 2 : 3;
    // Real charts repeat REF points, so enough points may still leave too few distinct ones
    // for the order their number asks for: such a system is singular, and the next lower
    // order (which the distinct points do determine) is taken instead.
    int st = fit_order(fit, order);
    while (st == geofit_singular && order > 1)
        st = fit_order(fit, --order);
    return fit.status = st;
}

int fit_eval(const GeoFit &fit, bool dir_xy, double e, double n, double *e_out, double *n_out)
{
    const int m = fit_terms(fit.order);
    if (m == 0)
        return geofit_bad_order;
    const double *E = dir_xy ? fit.lon_of_xy : fit.x_of_lonlat;
    const double *N = dir_xy ? fit.lat_of_xy : fit.y_of_lonlat;
    if (dir_xy) {
        e = (e - fit.xy_e0) / fit.xy_se;
        n = (n - fit.xy_n0) / fit.xy_sn;
    } else {
        e = (e - fit.lonlat_e0) / fit.lonlat_se;
        n = (n - fit.lonlat_n0) / fit.lonlat_sn;
    }
    double t[kGeoFitMaxTerms];
    terms(e, n, t);
    double se = 0, sn = 0;
    for (int k = 0; k < m; ++k) {
        se += E[k] * t[k];
        sn += N[k] * t[k];
    }
    *e_out = se;
    *n_out = sn;
    return geofit_ok;
}

bool linear_calibrate(LinearCalibration &cal)
{
    const double dlat = std::fabs(cal.lat1 - cal.lat2);
    const double dlon = std::fabs(cal.lon1 - cal.lon2);
    const int64_t dx = std::llabs(int64_t(cal.x1) - cal.x2);
    const int64_t dy = std::llabs(int64_t(cal.y1) - cal.y2);
    if (!(dlat >= 0.001) || !(dlon >= 0.001) || dx == 0 || dy == 0)
        return false;
    cal.k_lat = double(dy) / dlat;
    cal.k_lon = double(dx) / dlon;
    cal.lon0 = cal.lon1 - cal.x1 / cal.k_lon;
    cal.lat0 = cal.lat1 + cal.y1 / cal.k_lat;
    cal.calibrated = 1;
    return true;
}

void linear_latlon_to_view(const LinearCalibration &cal, const ViewGeometry &view, double lat,
                           double lon, int32_t *vx, int32_t *vy)
{
    const int32_t zoom = view.zoom > 0 ? view.zoom : 1;
    *vx = int32_t((int64_t(trunc_to_int((lon - cal.lon0) * cal.k_lon)) - view.origin_x) / zoom);
    *vy = int32_t((int64_t(trunc_to_int((cal.lat0 - lat) * cal.k_lat)) - view.origin_y) / zoom);
}

void linear_view_to_latlon(const LinearCalibration &cal, const ViewGeometry &view, int32_t vx,
                           int32_t vy, double *lat, double *lon)
{
    const double px = double(int64_t(view.zoom) * vx + view.origin_x);
    const double py = double(int64_t(view.zoom) * vy + view.origin_y);
    *lon = cal.k_lon != 0 ? px / cal.k_lon + cal.lon0 : cal.lon0;
    *lat = cal.k_lat != 0 ? cal.lat0 - py / cal.k_lat : cal.lat0;
}

void chart_latlon_to_view(const GeoFit &fit, const LinearCalibration &cal, const ViewGeometry &view,
                          double lat, double lon, int32_t *vx, int32_t *vy)
{
    double x = 0, y = 0;
    if (fit.status != geofit_ok || fit_eval(fit, false, lon, lat, &x, &y) != geofit_ok) {
        linear_latlon_to_view(cal, view, lat, lon, vx, vy);
        return;
    }
    const int32_t zoom = view.zoom > 0 ? view.zoom : 1;
    *vx = int32_t((int64_t(trunc_to_int(x)) - view.origin_x) / zoom);
    *vy = int32_t((int64_t(trunc_to_int(y)) - view.origin_y) / zoom);
}

void chart_view_to_latlon(const GeoFit &fit, const LinearCalibration &cal, const ViewGeometry &view,
                          int32_t vx, int32_t vy, double *lat, double *lon)
{
    if (fit.status != geofit_ok) {
        linear_view_to_latlon(cal, view, vx, vy, lat, lon);
        return;
    }
    const double px = double(int64_t(view.zoom) * vx + view.origin_x);
    const double py = double(int64_t(view.zoom) * vy + view.origin_y);
    double e = 0, n = 0;
    if (fit_eval(fit, true, px, py, &e, &n) != geofit_ok) {
        linear_view_to_latlon(cal, view, vx, vy, lat, lon);
        return;
    }
    *lon = e;
    *lat = n;
}

int kap_read_refs(const ChartPanel &panel, GeoFit &fit, LinearCalibration &cal,
                  std::vector<KapRef> *all)
{
    fit.count = 0;
    uint32_t min_x = UINT32_MAX, min_y = UINT32_MAX, max_x = 0, max_y = 0;
    int k = 1;
    for (;; ++k) {
        char key[24], buf[90];
        std::snprintf(key, sizeof key, "REF/%d,", k);
        if (!kap_panel_record(panel, key, buf, sizeof buf))
            break;
        KapRef r;
        if (std::sscanf(buf, "%d,%d,%lf,%lf", &r.x, &r.y, &r.lat, &r.lon) != 4)
            break;
        if (all)
            all->push_back(r);
        // Compared as unsigned, as the bounding box always was: a negative pixel counts as huge.
        const uint32_t ux = uint32_t(r.x), uy = uint32_t(r.y);
        if (ux < min_x) {
            min_x = ux;
            cal.lon1 = r.lon;
        }
        if (uy < min_y) {
            min_y = uy;
            cal.lat1 = r.lat;
        }
        if (ux > max_x) {
            max_x = ux;
            cal.lon2 = r.lon;
        }
        if (uy > max_y) {
            max_y = uy;
            cal.lat2 = r.lat;
        }
        if (fit.count < kGeoFitMaxPoints) {
            fit.x[fit.count] = r.x;
            fit.y[fit.count] = r.y;
            fit.latitude[fit.count] = r.lat;
            fit.longitude[fit.count] = r.lon;
            ++fit.count;
        }
    }
    // Without a single REF the box would pair pixels (-1, -1) and (0, 0) with the positions
    // of the map before: no calibration at all is the honest answer.
    if (k > 1) {
        cal.x1 = int32_t(min_x);
        cal.y1 = int32_t(min_y);
        cal.x2 = int32_t(max_x);
        cal.y2 = int32_t(max_y);
        linear_calibrate(cal);
    }
    return fit_refs(fit);
}

std::string georef_warning_text(int status)
{
    char buf[200];
    std::snprintf(buf, sizeof buf,
                  "This map can not be properly geo referenced!\nThe coordinate display may be very "
                  "inaccurate.\nDo not rely on position data. Status=%d",
                  status);
    return buf;
}

double calibration_code_degrees(double code)
{
    const double v = code / 100 / 100;
    const double whole = std::trunc(v);
    return whole + (v - whole) * 100 / 60;
}

namespace {

// The two points of a pair of calibration lines: codes turned into signed degrees ("S" and
// "W" negate), stored with their pixels.
void store_calibration_points(LinearCalibration &cal, const double lat_code[2],
                              const char lat_h[2], const double lon_code[2], const char lon_h[2],
                              const int x[2], const int y[2])
{
    double lat[2], lon[2];
    for (int i = 0; i < 2; ++i) {
        lat[i] = calibration_code_degrees(lat_code[i]);
        lon[i] = calibration_code_degrees(lon_code[i]);
        if (lat_h[i] == 'S') lat[i] = -lat[i];
        if (lon_h[i] == 'W') lon[i] = -lon[i];
    }
    cal.lat1 = lat[0];
    cal.lon1 = lon[0];
    cal.x1 = x[0];
    cal.y1 = y[0];
    cal.lat2 = lat[1];
    cal.lon2 = lon[1];
    cal.x2 = x[1];
    cal.y2 = y[1];
}

}  // namespace

ImageCalibration read_image_calibration(const char *line4, const char *line5, LinearCalibration &cal)
{
    long la[2] = {0, 0}, lo[2] = {0, 0};
    char lah[2] = {'N', 'N'}, loh[2] = {'E', 'E'};
    int x[2] = {0, 0}, y[2] = {0, 0};
    const char *lines[2] = {line4 ? line4 : "", line5 ? line5 : ""};
    for (int i = 0; i < 2; ++i)
        std::sscanf(lines[i], "%ld%c%ld%c, %d, %d", &la[i], &lah[i], &lo[i], &loh[i], &x[i], &y[i]);
    if (x[0] == 0 && y[0] == 0 && x[1] == 0 && y[1] == 0 && cal.calibrated == 0)
        return ImageCalibration::uncalibrated;
    LinearCalibration next = cal;
    const double lat_code[2] = {double(la[0]), double(la[1])};
    const double lon_code[2] = {double(lo[0]), double(lo[1])};
    store_calibration_points(next, lat_code, lah, lon_code, loh, x, y);
    if (!linear_calibrate(next)) {
        // The points are stored even so (the calibration dialog shows them); the linear
        // values and the flag stay as they were.
        cal.lat1 = next.lat1, cal.lon1 = next.lon1, cal.x1 = next.x1, cal.y1 = next.y1;
        cal.lat2 = next.lat2, cal.lon2 = next.lon2, cal.x2 = next.x2, cal.y2 = next.y2;
        return ImageCalibration::degenerate;
    }
    cal = next;
    return ImageCalibration::calibrated;
}

namespace {

// One "%lf%c%lf%c, %d, %d" line, except that a number is read only as far as its digits and
// point: scanf's %lf would take the hemisphere letter "E" as the start of an exponent and
// lose it with the pixel values after it.
void scan_vector_line(const char *line, double *lat, char *lat_h, double *lon, char *lon_h, int *x,
                      int *y)
{
    const char *p = line;
    auto number = [&p](double *out) {
        while (*p == ' ' || *p == '\t') ++p;
        const char *start = p;
        if (*p == '+' || *p == '-') ++p;
        size_t digits = std::strspn(p, "0123456789.");
        if (!digits) return false;
        p += digits;
        char buf[64];
        size_t n = std::min<size_t>(static_cast<size_t>(p - start), sizeof buf - 1);
        std::memcpy(buf, start, n);
        buf[n] = '\0';
        *out = std::strtod(buf, nullptr);
        return true;
    };
    if (!number(lat) || !*p) return;
    *lat_h = *p++;
    if (!number(lon) || !*p) return;
    *lon_h = *p++;
    std::sscanf(p, ", %d, %d", x, y);
}

}  // namespace

void read_vector_calibration(const char *line4, const char *line5, LinearCalibration &cal)
{
    double la[2] = {0, 0}, lo[2] = {0, 0};
    char lah[2] = {'N', 'N'}, loh[2] = {'E', 'E'};
    int x[2] = {0, 0}, y[2] = {0, 0};
    const char *lines[2] = {line4 ? line4 : "", line5 ? line5 : ""};
    for (int i = 0; i < 2; ++i)
        scan_vector_line(lines[i], &la[i], &lah[i], &lo[i], &loh[i], &x[i], &y[i]);
    store_calibration_points(cal, la, lah, lo, loh, x, y);
    cal.calibrated = 1;
}
