// Positions between WGS 84 and the datum the user chose. Everything inside the viewer is on
// WGS 84 (the receiver's fixes, the charts' positions, typed latitudes and longitudes); a grid
// read-out is a position of the chosen datum, so the three-parameter shift of the datum table
// (standard Molodensky) is applied before projecting, and taken off again from a typed grid
// position. The datum is the caller's, as for the projections of geo/utm.h.
#pragma once
#include "geo/utm.h"

#include <cstddef>

// The shift between WGS 84 and one datum on one ellipsoid.
struct DatumShift {
    double dx = 0, dy = 0, dz = 0;   // the datum's origin to WGS 84, metres
    double a = 0, f = 0;             // the datum's ellipsoid
    bool identity = true;            // WGS 84 itself: nothing to do
};

// The shift of a datum of the table on an ellipsoid of the table (normally the datum's own;
// the preferences may choose another). Indices outside the tables are taken as WGS 84.
DatumShift MakeDatumShift(int datum, int ellipsoid);

// Standard Molodensky transformation at height 0, signed decimal degrees in and out;
// longitudes come out within -180 .. 180.
void Wgs84ToDatum(const DatumShift &s, double lat, double lon, double *datum_lat, double *datum_lon);
void DatumToWgs84(const DatumShift &s, double lat, double lon, double *wgs_lat, double *wgs_lon);

// The grid of the chosen datum: its ellipsoid for the projections and its shift.
struct DatumGrid {
    GridEllipsoid grid;
    DatumShift shift;
};

DatumGrid MakeDatumGrid(int datum, int ellipsoid);
// With the datum's own ellipsoid.
DatumGrid DatumGridOfDatum(int datum);

// LatLonToUtm of a WGS 84 position, shifted into the datum first.
void Wgs84ToUtm(const DatumGrid &g, double lat, double lon, char *zone, std::size_t zone_size, double *easting,
                double *northing);
// UtmTextToLatLon on the datum, and the position it gives shifted back to WGS 84.
void UtmTextToWgs84(const DatumGrid &g, const char *zone, const char *easting, const char *northing, double *lat,
                    double *lon);
