// Geo-referencing maths of raster maps (core, no X): the two-point linear calibration, the
// polynomial fit of a chart's REF points, and the conversions between map or view pixels and
// latitude/longitude. The viewer keeps one `LinearCalibration` and one `GeoFit` in its
// global state and calls these with its view origin and zoom.
//
// Latitudes and longitudes are signed decimal degrees (north and east positive). Map pixels
// count from the map's top-left corner; view pixel (vx, vy) shows map pixel
// (vx x zoom + origin x, vy x zoom + origin y). Pixel arithmetic is 32-bit throughout, so
// charts wider or taller than 32767 pixels convert correctly.
#pragma once
#include "raster/kap.h"
#include "raster/kap_writer.h"

#include <cstdint>
#include <string>
#include <vector>

// Real charts carry over a hundred REF points; the fit uses every one of them (up to this
// many), since leaving out the later ones lets the fit drift by pixels where they lie.
constexpr int kGeoFitMaxPoints = 256;
constexpr int kGeoFitMaxTerms = 10;

// Result of the last fit.
enum GeoFitStatus {
    geofit_ok = 1,
    geofit_too_few = 0,          // fewer points than terms
    geofit_singular = -1,        // a zero pivot: the points do not determine the polynomial
    geofit_no_memory = -2,
    geofit_bad_order = -3,       // order not 1..3
    geofit_bad_count = -4,       // point count outside 0..kGeoFitMaxPoints
};

// Polynomial fit of REF points. Terms of a pair (e, n), in this order:
// 1, e, n, e², e·n, n², e³, e²·n, e·n², n³; order k uses the first (k + 1)(k + 2) / 2.
//
// The coefficients apply to centred and scaled coordinates ((e - centre) / scale), which keeps
// the cubic fit of a whole chart well conditioned in double precision; `fit_eval` takes raw
// values and applies that normalisation itself.
struct GeoFit {
    int status = geofit_too_few;
    int count = 0;
    int order = 0;
    double x[kGeoFitMaxPoints]{}, y[kGeoFitMaxPoints]{};
    double latitude[kGeoFitMaxPoints]{}, longitude[kGeoFitMaxPoints]{};
    double lon_of_xy[kGeoFitMaxTerms]{}, lat_of_xy[kGeoFitMaxTerms]{};
    double x_of_lonlat[kGeoFitMaxTerms]{}, y_of_lonlat[kGeoFitMaxTerms]{};
    // Normalisation of the inputs of each direction: e' = (e - e0) / se, n' = (n - n0) / sn.
    double xy_e0 = 0, xy_n0 = 0, xy_se = 1, xy_sn = 1;
    double lonlat_e0 = 0, lonlat_n0 = 0, lonlat_se = 1, lonlat_sn = 1;
};

// Terms per order: 3, 6, 10; 0 for an order outside 1..3.
int fit_terms(int order);

// Fits the stored points: order 1 below 6 points, 2 for 6 to 9, 3 for 10 or more; solves
// longitude and latitude from (x, y) and x and y from (longitude, latitude). Returns and
// stores the status.
int fit_refs(GeoFit &fit);

// The pieces of the fit for points of any number (a GeoTIFF's control points): the centre
// and half-range that normalise a coordinate; the solve of coefficients c1, c2 (fit_terms
// each) of the right-hand sides v1, v2 over `count` normalised points (e[i], n[i]), least
// squares when there are more points than terms (returns a GeoFitStatus); and the sum of
// coefficients at a normalised point.
void fit_normalise(const double *v, int count, double *centre, double *scale);
int fit_solve(int order, int count, const double *e, const double *n, const double *v1, const double *v2, double *c1,
              double *c2);
double fit_sum(const double *c, int order, double e, double n);

// Evaluates one direction of the fit. `dir_xy` true: (e, n) = map pixel (x, y) and the
// result is (longitude, latitude); false: (e, n) = (longitude, latitude) and the result is
// map (x, y). Returns 1, or -3 for an order outside 1..3.
int fit_eval(const GeoFit &fit, bool dir_xy, double e, double n, double *e_out, double *n_out);

// The two-point linear calibration of a north-up map.
struct LinearCalibration {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;    // map pixels of the two points
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    double k_lon = 0, k_lat = 0;               // pixels per degree
    double lon0 = 0, lat0 = 0;                 // longitude of column 0, latitude of row 0
    int16_t calibrated = 0;                    // 1 once a linear calibration is in place
};

// Computes k_lon, k_lat, lon0, lat0 from the two points and sets `calibrated`. Returns false
// and changes nothing when the points are less than 0.001 degrees apart in latitude or
// longitude or share a pixel row or column. (The caller updates the scale bar.)
bool linear_calibrate(LinearCalibration &cal);

// The view: origin in map pixels and zoom factor 1..12.
struct ViewGeometry {
    int32_t origin_x = 0, origin_y = 0;
    int32_t zoom = 1;
};

void linear_latlon_to_view(const LinearCalibration &cal, const ViewGeometry &view, double lat,
                           double lon, int32_t *vx, int32_t *vy);
void linear_view_to_latlon(const LinearCalibration &cal, const ViewGeometry &view, int32_t vx,
                           int32_t vy, double *lat, double *lon);

// Chart conversions: through the fit when its status is 1, else linear.
void chart_latlon_to_view(const GeoFit &fit, const LinearCalibration &cal, const ViewGeometry &view,
                          double lat, double lon, int32_t *vx, int32_t *vy);
void chart_view_to_latlon(const GeoFit &fit, const LinearCalibration &cal, const ViewGeometry &view,
                          int32_t vx, int32_t vy, double *lat, double *lon);

// Reads REF/1, REF/2, ... of the panel up to the first missing or unreadable one, stores the
// first 256 in `fit`, builds the linear calibration from their bounding box and fits them.
// Returns the fit status; every REF read is appended to `all` when given. When the status is
// not 1 the caller shows `georef_warning_text` (status).
int kap_read_refs(const ChartPanel &panel, GeoFit &fit, LinearCalibration &cal,
                  std::vector<KapRef> *all = nullptr);
std::string georef_warning_text(int status);

// Description-file calibration lines.
//
// A code is degrees, minutes and hundredths of a minute in one number (DDMMhh, DDDMMhh):
// degrees := integer part of code / 10000 + (its fraction x 100) / 60; "S" negates a
// latitude, "W" a longitude.
double calibration_code_degrees(double code);

enum class ImageCalibration {
    calibrated,     // a linear calibration is in place
    uncalibrated,   // both points at pixel (0, 0) and no calibration before: x/y only
    degenerate,     // the points give no usable calibration; the previous one stays
};
extern const char kUncalibratedText[];   // "Uncalibrated map, x/y display only."

// Image and GeoTIFF maps: line4 and line5 read as "%ld%c%ld%c, %d, %d" (latitude code and
// letter, longitude code and letter, x, y).
ImageCalibration read_image_calibration(const char *line4, const char *line5, LinearCalibration &cal);
// Vector maps: the same lines read as "%lf%c%lf%c, %d, %d"; stores the two bounding positions
// and sets `calibrated` (no linear calibration is made).
void read_vector_calibration(const char *line4, const char *line5, LinearCalibration &cal);
