// Sinusoidal projection about the view's centre meridian in integer microdegrees, with a
// fixed-point cosine, and the outcodes the clipping uses.
#pragma once
#include "vector/vector_map.h"

#include <cstdint>

// c(phi) = truncate(cos(pi * (|phi| >> 9) / 351562) * 2048), phi in microdegrees, from a
// table of every value of |phi| >> 9 up to the pole (beyond it: computed).
extern const int16_t *const kCosTable;
extern const uint32_t kCosTableSize;
int FixedCosBeyondPole(uint32_t index);
inline int FixedCos(int32_t micro_lat)
{
    const uint32_t a = micro_lat < 0 ? 0u - uint32_t(micro_lat) : uint32_t(micro_lat);
    const uint32_t i = a >> 9;
    return i < kCosTableSize ? kCosTable[i] : FixedCosBeyondPole(i);
}

// Derives every integer field of the context from centre, spans and window size.
void SetupProjection(VectorMap &map);

// Microdegrees in, window pixels out.
void LatLonToPixel(const VectorMap &map, int32_t lat, int32_t lon, int *x, int *y);
// Window pixel in, degrees out; false (outputs unchanged) beyond the poles or the range.
bool PixelToLatLon(const VectorMap &map, int x, int y, double *lat, double *lon);

// Longitude relative to the centre meridian, wrapped into -180..180 degrees.
inline int32_t RelativeLon(const VectorMap &map, int32_t lon)
{
    int64_t d = int64_t(lon) - map.lon0;
    if (d < -180000000) d += 360000000;
    else if (d > 180000000) d -= 360000000;
    return static_cast<int32_t>(d);
}

enum : int { kOutWest = 1, kOutEast = 2, kOutNorth = 4, kOutSouth = 8 };
inline int Outcode(const VectorMap &map, int32_t rel_lon, int32_t lat)
{
    int c = 0;
    if (rel_lon < map.clipWest) c |= kOutWest;
    if (rel_lon > map.clipEast) c |= kOutEast;
    if (lat > map.clipNorth) c |= kOutNorth;
    if (lat < map.clipSouth) c |= kOutSouth;
    return c;
}
