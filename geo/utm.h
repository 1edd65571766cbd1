// Transverse Mercator and the UTM grid, with the polar stereographic grid (UPS) near the
// poles. Every operation takes the ellipsoid it works on, as PROJ's functions take their
// projection object: the caller derives a GridEllipsoid once (from a datum of geo/datum.h)
// and passes it to each call. Angles in degrees (latitude north positive, longitude east
// positive), grid values in metres.
#pragma once
#include <cstddef>

// The constants of one ellipsoid that the conversions need, derived once from a and 1/f.
struct GridEllipsoid {
    double a = 0, invf = 0;
    double e2 = 0, e = 0, ep2 = 0;
    double m0 = 0, m2 = 0, m4 = 0, m6 = 0;   // meridian arc series, times a
    double f2 = 0, f4 = 0, f6 = 0, f8 = 0;   // footpoint latitude series
    double ups_c = 0;                        // sqrt((1 + e)^(1 + e) (1 - e)^(1 - e))
};

GridEllipsoid MakeGridEllipsoid(double a, double invf);
// The ellipsoid of a datum (an index outside the table is taken as WGS 84).
GridEllipsoid GridEllipsoidOfDatum(int datum);

constexpr double kUtmScale = 0.9996;
constexpr double kUtmFalseEasting = 500000.0;
constexpr double kUtmFalseNorthingSouth = 10000000.0;
constexpr double kUpsScale = 0.994;
constexpr double kUpsFalseOrigin = 2000000.0;
// "%02d %c" and its terminator; zone buffers are at least this long.
constexpr std::size_t kUtmZoneTextSize = 5;

// Distance along the meridian from the equator to latitude phi (radians), in the units of a.
double MeridianArc(double phi, double a, double e2);

// Transverse Mercator about central meridian lon0 and origin latitude lat0, without false
// easting or northing.
void TmForward(const GridEllipsoid &g, double lat, double lon, double lat0, double lon0, double k0, double *x, double *y);
void TmInverse(const GridEllipsoid &g, double x, double y, double lat0, double lon0, double k0, double *lat, double *lon);

// Forward grid conversion. zone receives "%02d %c" (zone number and latitude band, e.g.
// "18 T"), or "00 Z"/"00 Y"/"00 B"/"00 A" on the polar grid beyond 84 N and 80 S;
// zone_size is the buffer's size (at least kUtmZoneTextSize for the whole text).
void LatLonToUtm(const GridEllipsoid &g, double lat, double lon, char *zone, std::size_t zone_size, double *easting,
                 double *northing);

// Polar stereographic grid. The inverse works on the northern area unless south is set.
void UpsForward(const GridEllipsoid &g, double lat, double lon, double *easting, double *northing);
void UpsInverse(const GridEllipsoid &g, double easting, double northing, double *lat, double *lon, bool south = false);

// Inverse of three texts typed by the user: the zone (a number, optionally followed by
// its band letter), the easting and the northing. Zone 0 is the polar grid. A band letter
// C..M (or A/B on the polar grid) marks the southern hemisphere, so the texts that
// LatLonToUtm shows read back to their position; without a letter the northing is taken
// as a northern-hemisphere value. A text without a number counts as 0.
void UtmTextToLatLon(const GridEllipsoid &g, const char *zone, const char *easting, const char *northing, double *lat,
                     double *lon);

// Latitude band letter of a latitude inside the UTM limits (C..X, without I and O).
char UtmBandLetter(double lat);
