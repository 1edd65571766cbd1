// Reference ellipsoids and geodetic datums. The datum in use is the caller's: the viewer
// keeps it in its state, and the projections take its ellipsoid (geo/utm.h).
#pragma once
#include <cstdint>

struct Ellipsoid {
    const char *name;   // 8-bit text shown to the user
    double a;           // semi-major axis, metres
    double invf;        // inverse flattening 1/f
};

struct Datum {
    const char *name;   // 8-bit text (ISO 8859-1) shown to the user
    int16_t ellipsoid;  // index into the ellipsoid table
    int16_t dx, dy, dz; // shift of the datum's origin to WGS 84, whole metres
};

constexpr int kEllipsoidCount = 23;
constexpr int kDatumCount = 102;
constexpr int kDatumWgs84 = 100;
constexpr int kEllipsoidWgs84 = 20;

extern const Ellipsoid kEllipsoids[kEllipsoidCount];
extern const Datum kDatums[kDatumCount];

// Ellipsoid index of a datum; a datum index outside the table is taken as WGS 84.
int DatumEllipsoid(int datum);

// a (metres) and e^2 = 2f - f^2 of an ellipsoid; an index outside the table gives WGS 84.
void EllipsoidParameters(int ellipsoid, double *a, double *e2);

// A stored index checked against its table: values outside it (a hand-edited or damaged
// profile) become WGS 84. The preferences dialog shows its choice lists with these.
int DatumIndexOrWgs84(int datum);
int EllipsoidIndexOrWgs84(int ellipsoid);
