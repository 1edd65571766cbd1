// The standard Molodensky formulas (as in the DMA's WGS 84 report, TR 8350.2) at height 0:
// one evaluation at the source position, no iteration. Against a full geocentric translation
// they differ by the second-order terms, well under a metre for the shifts of the table.
#include "geo/datum_shift.h"

#include "geo/datum.h"

#include <cmath>

namespace {

constexpr double kDegToRad = 0.017453292519943295;
constexpr double kWgs84A = 6378137.0;
constexpr double kWgs84F = 1.0 / 298.257223563;

// The shift from a source ellipsoid (a, f) by (dx, dy, dz) onto a target differing by
// (da, df).
void molodensky(double a, double f, double da, double df, double dx, double dy, double dz, double lat, double lon,
                double *lat_out, double *lon_out)
{
    const double phi = lat * kDegToRad, lam = lon * kDegToRad;
    const double sp = std::sin(phi), cp = std::cos(phi);
    const double sl = std::sin(lam), cl = std::cos(lam);
    const double e2 = 2 * f - f * f;
    const double b = a * (1 - f);
    const double w2 = 1 - e2 * sp * sp;
    const double rn = a / std::sqrt(w2);                  // prime vertical radius
    const double rm = a * (1 - e2) / (w2 * std::sqrt(w2));   // meridian radius
    const double dphi = (-dx * sp * cl - dy * sp * sl + dz * cp + da * (rn * e2 * sp * cp) / a +
                         df * (rm * a / b + rn * b / a) * sp * cp) /
                        rm;
    // At a pole every longitude is the same place.
    const double dlam = std::fabs(cp) < 1e-12 ? 0.0 : (-dx * sl + dy * cl) / (rn * cp);
    double out_lat = lat + dphi / kDegToRad;
    double out_lon = lon + dlam / kDegToRad;
    if (out_lat > 90)
        out_lat = 90;
    if (out_lat < -90)
        out_lat = -90;
    if (out_lon >= 180 || out_lon < -180)
        out_lon -= 360 * std::floor((out_lon + 180) / 360);
    *lat_out = out_lat;
    *lon_out = out_lon;
}

}  // namespace

DatumShift MakeDatumShift(int datum, int ellipsoid)
{
    const Datum &d = kDatums[DatumIndexOrWgs84(datum)];
    const Ellipsoid &el = kEllipsoids[EllipsoidIndexOrWgs84(ellipsoid)];
    DatumShift s;
    s.dx = d.dx;
    s.dy = d.dy;
    s.dz = d.dz;
    s.a = el.a;
    s.f = 1.0 / el.invf;
    s.identity = s.dx == 0 && s.dy == 0 && s.dz == 0 && s.a == kWgs84A && s.f == kWgs84F;
    return s;
}

void Wgs84ToDatum(const DatumShift &s, double lat, double lon, double *datum_lat, double *datum_lon)
{
    if (s.identity) {
        *datum_lat = lat;
        *datum_lon = lon;
        return;
    }
    molodensky(kWgs84A, kWgs84F, s.a - kWgs84A, s.f - kWgs84F, -s.dx, -s.dy, -s.dz, lat, lon, datum_lat, datum_lon);
}

void DatumToWgs84(const DatumShift &s, double lat, double lon, double *wgs_lat, double *wgs_lon)
{
    if (s.identity) {
        *wgs_lat = lat;
        *wgs_lon = lon;
        return;
    }
    molodensky(s.a, s.f, kWgs84A - s.a, kWgs84F - s.f, s.dx, s.dy, s.dz, lat, lon, wgs_lat, wgs_lon);
}

DatumGrid MakeDatumGrid(int datum, int ellipsoid)
{
    const Ellipsoid &el = kEllipsoids[EllipsoidIndexOrWgs84(ellipsoid)];
    return {MakeGridEllipsoid(el.a, el.invf), MakeDatumShift(datum, ellipsoid)};
}

DatumGrid DatumGridOfDatum(int datum)
{
    return MakeDatumGrid(datum, DatumEllipsoid(datum));
}

void Wgs84ToUtm(const DatumGrid &g, double lat, double lon, char *zone, std::size_t zone_size, double *easting,
                double *northing)
{
    double dlat = lat, dlon = lon;
    Wgs84ToDatum(g.shift, lat, lon, &dlat, &dlon);
    LatLonToUtm(g.grid, dlat, dlon, zone, zone_size, easting, northing);
}

void UtmTextToWgs84(const DatumGrid &g, const char *zone, const char *easting, const char *northing, double *lat,
                    double *lon)
{
    double dlat = 0, dlon = 0;
    UtmTextToLatLon(g.grid, zone, easting, northing, &dlat, &dlon);
    DatumToWgs84(g.shift, dlat, dlon, lat, lon);
}
