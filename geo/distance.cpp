#include "geo/distance.h"

#include "geo/geodesic.h"

#include <cstdio>
#include <strings.h>

const char *const kUnitsNames[4] = {"unknown", "english", "metric", "nautical"};

int UnitsFromText(const char *text)
{
    if (text && !strcasecmp(text, "metric"))
        return kUnitsMetric;
    if (text && !strcasecmp(text, "nautical"))
        return kUnitsNautical;
    return kUnitsEnglish;
}

const char *DistanceUnitLabel(int units)
{
    return units == kUnitsEnglish ? "mi" : units == kUnitsNautical ? "nm" : "Km";
}

const char *AltitudeUnitLabel(int units)
{
    return units == kUnitsMetric ? "meters" : "feet";
}

const char *SpeedUnitLabel(int units)
{
    return units == kUnitsMetric ? "kmh" : units == kUnitsNautical ? "knots" : "mph";
}

namespace {

// geod_inverse answers NaN for a latitude beyond a pole; a calibration extrapolated past the
// map can put the pointer there, and the nearest place on the ellipsoid is the pole.
double on_ellipsoid(double lat)
{
    return lat > 90 ? 90 : lat < -90 ? -90 : lat;
}

GeodesicLeg leg(double lat1, double lon1, double lat2, double lon2)
{
    return GeodesicInverse(on_ellipsoid(lat1), lon1, on_ellipsoid(lat2), lon2);
}

// Equal positions have no course; they read north.
double course_of(const GeodesicLeg &g)
{
    return g.metres == 0 ? 0.0 : g.course;
}

}  // namespace

double Distance(double lat1, double lon1, double lat2, double lon2)
{
    return leg(lat1, lon1, lat2, lon2).metres / 1000.0;
}

double Bearing(double lat1, double lon1, double lat2, double lon2)
{
    return course_of(leg(lat1, lon1, lat2, lon2));
}

double KmToDisplayDistance(double km, int units)
{
    if (units == kUnitsEnglish)
        return km / kKmPerMile;
    if (units == kUnitsNautical)
        return km / kKmPerNauticalMile;
    return km;
}

double MetresToDisplayAltitude(double metres, int units)
{
    return units == kUnitsMetric ? metres : metres / kMetresPerFoot;
}

double KnotsToDisplaySpeed(double knots, int units)
{
    if (units == kUnitsMetric)
        return knots * kKmhPerKnot;
    if (units == kUnitsNautical)
        return knots;
    return knots * kMphPerKnot;
}

MeasureTextBuf MeasureTextLatLon(double lat1, double lon1, double lat2, double lon2, int units)
{
    MeasureTextBuf out;
    const GeodesicLeg g = leg(lat1, lon1, lat2, lon2);
    const double d = KmToDisplayDistance(g.metres / 1000.0, units);
    const double b = course_of(g);
    std::snprintf(out.text, sizeof out.text, "  %.1f %s  %03.0f\xB0", d, DistanceUnitLabel(units), b);
    return out;
}

MeasureTextBuf MeasureText(int x1, int y1, int x2, int y2, int units, ScreenToLatLonFn to_latlon)
{
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    to_latlon(x1, y1, &lat1, &lon1);
    to_latlon(x2, y2, &lat2, &lon2);
    return MeasureTextLatLon(lat1, lon1, lat2, lon2, units);
}
