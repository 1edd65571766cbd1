// A GeoTIFF's own geo-referencing (core, no X): the affine transform of its tie point and
// pixel scale, or of its transformation matrix, and its CRS as PROJ knows it from the keys
// (an EPSG code, or a user-defined projection), with PROJ's conversion to WGS 84. Every
// position goes through PROJ: a projected map is not approximated by a linear fit.
//
// A file placed only by ground control points (several tie points, no pixel scale or
// matrix) is placed as GDAL places it by default: by the least-squares polynomial through
// the points (first order below six points, second from six on), then through PROJ.
//
// Image positions here are pixel centres: 0 0 is the centre of the top-left pixel.
#pragma once
#include "base/result.h"
#include "raster/gcp_polynomial.h"

#include <string>

typedef struct tiff TIFF;

struct GeoTiffGeoref {
    bool valid = false;
    double gt[6] = {0, 1, 0, 0, 0, 1};   // x = gt0 + c gt1 + r gt2, y = gt3 + c gt4 + r gt5 (corner)
    double inv[6] = {0, 1, 0, 0, 0, 1};
    GcpPolynomial gcp;                   // order > 0: placed by control points, not gt
    size_t gcp_count = 0;
    std::string crs;                     // "EPSG:26918" or a PROJ string
    std::string crs_name;                // what PROJ calls it
    void *pj = nullptr;                  // PJ *: the file's CRS to WGS 84 (lon, lat)

    GeoTiffGeoref() = default;
    GeoTiffGeoref(const GeoTiffGeoref &) = delete;
    GeoTiffGeoref &operator=(const GeoTiffGeoref &) = delete;
    ~GeoTiffGeoref();
};

// Reads the keys of the open TIFF's current (first) directory. Fails, saying why, when the
// file has no usable geo keys (none, too few or badly spread control points, or a CRS PROJ
// cannot make).
Result<void> geotiff_read_georef(TIFF *tif, GeoTiffGeoref &g);

// Image position (pixel centres) to WGS 84 and back; false when PROJ cannot convert it.
bool georef_pixel_to_latlon(const GeoTiffGeoref &g, double x, double y, double *lat, double *lon);
bool georef_latlon_to_pixel(const GeoTiffGeoref &g, double lat, double lon, double *x, double *y);

// What a user is told about a GeoTIFF that has no geo keys and no description.
extern const char *const kGeoTiffCalibrateText;
