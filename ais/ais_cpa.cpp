// CPA and TCPA of two straight tracks.
#include "ais/ais_cpa.h"

#include "geo/geodesic.h"

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

bool velocity(const AisMotion &m, double &east, double &north)
{
    if (std::isnan(m.sog))
        return false;
    if (m.sog == 0.0) {
        east = north = 0.0;
        return true;
    }
    if (std::isnan(m.cog))
        return false;
    const double mps = m.sog * kMetresPerNauticalMile / 3600.0;
    east = mps * std::sin(m.cog * kPi / 180.0);
    north = mps * std::cos(m.cog * kPi / 180.0);
    return true;
}

}  // namespace

AisCpa AisComputeCpa(const AisMotion &own, const AisMotion &target)
{
    AisCpa c;
    const GeodesicLeg leg = GeodesicInverse(own.lat, own.lon, target.lat, target.lon);
    c.range_m = leg.metres;
    c.bearing = leg.course;
    double oe = 0, on = 0, te = 0, tn = 0;
    if (!velocity(own, oe, on) || !velocity(target, te, tn))
        return c;
    const double px = c.range_m * std::sin(c.bearing * kPi / 180.0);
    const double py = c.range_m * std::cos(c.bearing * kPi / 180.0);
    const double vx = te - oe, vy = tn - on;
    const double v2 = vx * vx + vy * vy;
    c.has_cpa = true;
    // Same motion: the distance stays as it is.
    if (v2 < 1e-12) {
        c.cpa_m = c.range_m;
        c.tcpa_s = 0.0;
        return c;
    }
    c.tcpa_s = -(px * vx + py * vy) / v2;
    const double cx = px + vx * c.tcpa_s, cy = py + vy * c.tcpa_s;
    c.cpa_m = std::hypot(cx, cy);
    return c;
}
