// Distance and direction between positions (geodesics on WGS 84), the unit systems and their
// fixed factors.
#pragma once

// Unit system, [General] "units".
constexpr int kUnitsEnglish = 1;
constexpr int kUnitsMetric = 2;
constexpr int kUnitsNautical = 3;

constexpr double kKmPerMile = 1.609347;     // as the field's receivers of the time used
constexpr double kKmPerNauticalMile = 1.852;
constexpr double kMetresPerFoot = 0.3048;
constexpr double kKmhPerKnot = 1.852;
constexpr double kMphPerKnot = 1.1507773028439485;

// Names written to [General] "units", indexed 0..3 (0 is never written).
extern const char *const kUnitsNames[4];

// The unit system of a [General] "units" text: "metric" 2, "nautical" 3, anything else
// (null included) 1; case is ignored.
int UnitsFromText(const char *text);

// Labels of the distance, altitude and speed units of a unit system ("mi", "feet", "mph"
// for english; "Km", "meters", "kmh" metric; "nm", "feet", "knots" nautical). A value
// outside 1..3 keeps kilometres for distances (as KmToDisplayDistance does) and is
// english otherwise.
const char *DistanceUnitLabel(int units);
const char *AltitudeUnitLabel(int units);
const char *SpeedUnitLabel(int units);

// Length in kilometres of the geodesic on WGS 84 between two positions (geo/geodesic.h):
// true distance on the ground, across the 180 degree meridian too.
double Distance(double lat1, double lon1, double lat2, double lon2);

// Initial course of that geodesic at the first position, degrees clockwise from north,
// 0 <= b < 360; equal positions give 0.
double Bearing(double lat1, double lon1, double lat2, double lon2);

// Kilometres in the distance unit of the unit system (miles, kilometres, nautical miles).
double KmToDisplayDistance(double km, int units);

// Metres as the altitude unit (feet for english and nautical), knots as the speed unit.
double MetresToDisplayAltitude(double metres, int units);
double KnotsToDisplaySpeed(double knots, int units);

// A measure read-out held by value: "  %.1f %s  %03.0f°" (degree sign 0xB0).
struct MeasureTextBuf {
    char text[352];
    const char *c_str() const { return text; }
};

// The measure read-out from the first position to the second.
MeasureTextBuf MeasureTextLatLon(double lat1, double lon1, double lat2, double lon2, int units);

// The measure read-out between two view pixels; to_latlon is the view's pixel-to-position
// conversion (screen_to_latlon of the current map).
using ScreenToLatLonFn = void (*)(int x, int y, double *lat, double *lon);
MeasureTextBuf MeasureText(int x1, int y1, int x2, int y2, int units, ScreenToLatLonFn to_latlon);
