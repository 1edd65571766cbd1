#include "geo/distance.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace {

constexpr double kDegToRad = 0.017453292519943295;

}  // namespace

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

double Distance(double lat1, double lon1, double lat2, double lon2)
{
    const double p1 = lat1 * kDegToRad, p2 = lat2 * kDegToRad;
    const double dp = p2 - p1, dl = (lon2 - lon1) * kDegToRad;
    const double sp = std::sin(dp / 2), sl = std::sin(dl / 2);
    double h = sp * sp + std::cos(p1) * std::cos(p2) * sl * sl;
    if (h > 1)   // rounding near the antipode must not leave asin's domain
        h = 1;
    return kEarthDiameterKm * std::asin(std::sqrt(h));
}

double Bearing(double lat1, double lon1, double lat2, double lon2)
{
    const double dlat = lat2 - lat1, dlon = lon2 - lon1;
    double b = std::atan2(dlon, dlat) / kDegToRad;
    if (b < 0)
        b += 360;
    if (b >= 360)   // a tiny negative angle rounds up to 360
        b = 0;
    return b;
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
    const double d = KmToDisplayDistance(Distance(lat1, lon1, lat2, lon2), units);
    const double b = Bearing(lat1, lon1, lat2, lon2);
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
