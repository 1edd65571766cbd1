// Areas that cross the meridian opposite the view's centre. Relative to the centre such an
// area jumps from one side of the globe to the other; drawn as it is, its edges run across
// the whole window. It is cut there into pieces that each lie within half a turn of the
// centre, closed along the cut (and through the pole an area that goes round one).
#pragma once
#include <cstdint>
#include <vector>

// Relative longitude (microdegrees, may run past +-180 degrees while unwrapping) and latitude.
struct RelVertex {
    int64_t u;
    int32_t lat;
};

// Where a piece may reach: just inside half a turn, so that a point on the cut is inside the
// widest clip box the projection makes.
constexpr int64_t kBackMeridianBound = 179999999;

// Whether a step from relative longitude a to b (each in -180..180 degrees) goes the short
// way round across the back meridian.
inline bool CrossesBackMeridian(int32_t a, int32_t b)
{
    const int64_t d = int64_t(b) - a;
    return d > 180000000 || d < -180000000;
}

// Cuts one ring (relative longitudes in -180..180 degrees, latitudes, in order, closed
// implicitly) into pieces inside +-kBackMeridianBound. In each piece `cut[i]` tells whether
// the edge from vertex i - 1 to vertex i runs along the cut; those edges are not outlined.
struct CutPiece {
    std::vector<RelVertex> v;
    std::vector<uint8_t> cut;
};
void CutRingAtBackMeridian(const std::vector<RelVertex> &ring, std::vector<CutPiece> &pieces);
