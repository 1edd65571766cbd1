#include "geo/geodesic.h"

#include <geodesic.h>

#include <cmath>

namespace {

// WGS 84, set up once: geod_init does the series coefficients for the flattening.
const geod_geodesic &wgs84()
{
    static const geod_geodesic g = [] {
        geod_geodesic e{};
        geod_init(&e, 6378137.0, 1.0 / 298.257223563);
        return e;
    }();
    return g;
}

}  // namespace

GeodesicLeg GeodesicInverse(double lat1, double lon1, double lat2, double lon2)
{
    double s12 = 0.0, azi1 = 0.0, azi2 = 0.0;
    geod_inverse(&wgs84(), lat1, lon1, lat2, lon2, &s12, &azi1, &azi2);
    // geod_inverse answers -180 .. 180; a course reads 0 .. 360.
    double course = azi1 < 0.0 ? azi1 + 360.0 : azi1;
    if (course >= 360.0) course -= 360.0;
    return {s12, course};
}

GeodesicPoint GeodesicDirect(double lat, double lon, double course, double metres)
{
    double lat2 = 0.0, lon2 = 0.0;
    geod_direct(&wgs84(), lat, lon, course, metres, &lat2, &lon2, nullptr);
    return {lat2, lon2};
}
