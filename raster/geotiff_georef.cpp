// GeoTIFF geo keys through libgeotiff and PROJ: see geotiff_georef.h.
#include "raster/geotiff_georef.h"

#include <geo_normalize.h>
#include <geotiffio.h>
#include <geovalues.h>
#include <proj.h>
#include <tiffio.h>
#include <xtiffio.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

const char *const kGeoTiffCalibrateText =
    "This TIFF has no geo keys, so its position on the earth is not known.\n"
    "Write a description file for it (title, the TIFF's name, DRG, and two\n"
    "calibration points far apart) and list the description in map.db,\n"
    "or open it and use Edit, Calibrate Map.";

namespace {

PJ_CONTEXT *context()
{
    // One context for the program; PROJ's own messages are not printed.
    static PJ_CONTEXT *ctx = [] {
        PJ_CONTEXT *c = proj_context_create();
        proj_log_level(c, PJ_LOG_NONE);
        return c;
    }();
    return ctx;
}

bool invert(const double *a, double *out)
{
    const double det = a[1] * a[5] - a[2] * a[4];
    if (det == 0 || !std::isfinite(det)) return false;
    out[1] = a[5] / det;
    out[2] = -a[2] / det;
    out[4] = -a[4] / det;
    out[5] = a[1] / det;
    out[0] = -(out[1] * a[0] + out[2] * a[3]);
    out[3] = -(out[4] * a[0] + out[5] * a[3]);
    return true;
}

enum class Placement { none, transform, control_points };

// The transform of the keys, or their control points when they give no transform.
Placement read_placement(TIFF *tif, double *gt, std::vector<ControlPoint> &points)
{
    uint16_t count = 0;
    double *matrix = nullptr, *tie = nullptr, *scale = nullptr;
    if (TIFFGetField(tif, TIFFTAG_GEOTRANSMATRIX, &count, &matrix) && count >= 16) {
        gt[0] = matrix[3], gt[1] = matrix[0], gt[2] = matrix[1];
        gt[3] = matrix[7], gt[4] = matrix[4], gt[5] = matrix[5];
        return Placement::transform;
    }
    uint16_t ties = 0, scales = 0;
    if (!TIFFGetField(tif, TIFFTAG_GEOTIEPOINTS, &ties, &tie) || ties < 6) return Placement::none;
    if (TIFFGetField(tif, TIFFTAG_GEOPIXELSCALE, &scales, &scale) && scales >= 2) {
        if (scale[0] == 0 || scale[1] == 0) return Placement::none;
        gt[1] = scale[0];
        gt[2] = 0;
        gt[4] = 0;
        gt[5] = -scale[1];
        gt[0] = tie[3] - tie[0] * gt[1];
        gt[3] = tie[4] - tie[1] * gt[5];
        return Placement::transform;
    }
    // Tie points without a scale are ground control points: I, J, K, X, Y, Z each.
    for (uint16_t i = 0; i + 6 <= ties; i += 6) points.push_back({tie[i], tie[i + 1], tie[i + 3], tie[i + 4]});
    return Placement::control_points;
}

std::string crs_of_keys(GTIF *gtif)
{
    GTIFDefn defn;
    if (!GTIFGetDefn(gtif, &defn) || !defn.DefnSet) return {};
    if (defn.Model == ModelTypeProjected && defn.PCS != KvUserDefined && defn.PCS > 0)
        return "EPSG:" + std::to_string(defn.PCS);
    if (defn.Model == ModelTypeGeographic && defn.GCS != KvUserDefined && defn.GCS > 0)
        return "EPSG:" + std::to_string(defn.GCS);
    char *p4 = GTIFGetProj4Defn(&defn);
    std::string s = p4 ? p4 : "";
    if (p4) GTIFFreeMemory(p4);
    if (s.empty()) return {};
    return s + " +type=crs";
}

}  // namespace

GeoTiffGeoref::~GeoTiffGeoref()
{
    if (pj) proj_destroy(static_cast<PJ *>(pj));
}

Result<void> geotiff_read_georef(TIFF *tif, GeoTiffGeoref &g)
{
    g.valid = false;
    g.gcp = GcpPolynomial{};
    g.gcp_count = 0;
    std::vector<ControlPoint> points;
    const Placement placement = read_placement(tif, g.gt, points);
    if (placement == Placement::none || (placement == Placement::transform && !invert(g.gt, g.inv)))
        return Fail(kGeoTiffCalibrateText);
    GTIF *gtif = GTIFNew(tif);
    if (!gtif) return Fail(kGeoTiffCalibrateText);
    unsigned short raster_type = RasterPixelIsArea;
    GTIFKeyGetSHORT(gtif, GTRasterTypeGeoKey, &raster_type, 0, 1);
    g.crs = crs_of_keys(gtif);
    GTIFFree(gtif);
    if (g.crs.empty()) return Fail(kGeoTiffCalibrateText);
    if (placement == Placement::control_points) {
        // Points on pixel centres are moved to GDAL's pixel corners, as a transform is.
        if (raster_type == RasterPixelIsPoint)
            for (ControlPoint &p : points) p.pixel += 0.5, p.line += 0.5;
        std::string why_not;
        if (!gcp_fit(points, gcp_default_order(points.size()), g.gcp, &why_not)) {
            const std::string text = "This TIFF is placed only by ground control points. " + why_not + "\n" +
                                     (std::strchr(kGeoTiffCalibrateText, '\n') + 1);
            return Fail(text);
        }
        g.gcp_count = points.size();
    } else if (raster_type == RasterPixelIsPoint) {
        // Tie points on pixel centres: the transform is moved to the pixels' corners.
        g.gt[0] -= 0.5 * (g.gt[1] + g.gt[2]);
        g.gt[3] -= 0.5 * (g.gt[4] + g.gt[5]);
        invert(g.gt, g.inv);
    }
    PJ_CONTEXT *ctx = context();
    PJ *src = proj_create(ctx, g.crs.c_str());
    if (!src) return Fail("PROJ does not know the coordinate system of this GeoTIFF's keys.");
    const char *name = proj_get_name(src);
    g.crs_name = name ? name : g.crs;
    PJ *wgs84 = proj_create(ctx, "EPSG:4326");
    PJ *op = wgs84 ? proj_create_crs_to_crs_from_pj(ctx, src, wgs84, nullptr, nullptr) : nullptr;
    proj_destroy(src);
    if (wgs84) proj_destroy(wgs84);
    if (!op) return Fail("PROJ cannot convert this GeoTIFF's coordinate system to WGS 84.");
    PJ *norm = proj_normalize_for_visualization(ctx, op);
    proj_destroy(op);
    if (!norm) return Fail("PROJ cannot convert this GeoTIFF's coordinate system to WGS 84.");
    if (g.pj) proj_destroy(static_cast<PJ *>(g.pj));
    g.pj = norm;
    g.valid = true;
    return {};
}

bool georef_pixel_to_latlon(const GeoTiffGeoref &g, double x, double y, double *lat, double *lon)
{
    if (!g.valid) return false;
    const double c = x + 0.5, r = y + 0.5;
    double e = 0, n = 0;
    if (g.gcp.order > 0) {
        gcp_to_crs(g.gcp, c, r, &e, &n);
    } else {
        e = g.gt[0] + c * g.gt[1] + r * g.gt[2];
        n = g.gt[3] + c * g.gt[4] + r * g.gt[5];
    }
    PJ_COORD in = proj_coord(e, n, 0, 0);
    PJ_COORD out = proj_trans(static_cast<PJ *>(g.pj), PJ_FWD, in);
    if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) || out.xy.x == HUGE_VAL) return false;
    *lon = out.xy.x;
    *lat = out.xy.y;
    return true;
}

bool georef_latlon_to_pixel(const GeoTiffGeoref &g, double lat, double lon, double *x, double *y)
{
    if (!g.valid) return false;
    PJ_COORD out = proj_trans(static_cast<PJ *>(g.pj), PJ_INV, proj_coord(lon, lat, 0, 0));
    if (!std::isfinite(out.xy.x) || !std::isfinite(out.xy.y) || out.xy.x == HUGE_VAL) return false;
    const double e = out.xy.x, n = out.xy.y;
    if (g.gcp.order > 0) {
        // The fit of its own from the CRS to the image, as GDAL's reverse transform.
        double c = 0, r = 0;
        gcp_to_image(g.gcp, e, n, &c, &r);
        *x = c - 0.5;
        *y = r - 0.5;
        return std::isfinite(*x) && std::isfinite(*y);
    }
    *x = g.inv[0] + e * g.inv[1] + n * g.inv[2] - 0.5;
    *y = g.inv[3] + e * g.inv[4] + n * g.inv[5] - 0.5;
    return true;
}
