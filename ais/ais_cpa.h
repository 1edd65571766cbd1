// Range, bearing and closest point of approach of a target from the own ship, each moving
// at a constant speed over ground and course. The target's place relative to the own ship is
// the geodesic between them; the two tracks are straight over the few miles that matter.
#pragma once

struct AisCpa {
    double range_m = 0.0;       // geodesic distance now
    double bearing = 0.0;       // geodesic initial course from the own ship, degrees
    bool has_cpa = false;       // both motions known
    double cpa_m = 0.0;         // distance at the closest approach
    double tcpa_s = 0.0;        // seconds until then; negative when it is past (diverging)
};

struct AisMotion {
    double lat = 0.0, lon = 0.0;
    double sog = 0.0;   // knots; NaN not known
    double cog = 0.0;   // degrees true; NaN not known (a speed of 0 needs none)
};

AisCpa AisComputeCpa(const AisMotion &own, const AisMotion &target);

inline constexpr double kMetresPerNauticalMile = 1852.0;

// The collision alarm's rule: closing to under `cpa_limit_m` within `tcpa_limit_s`. A target
// keeping its distance (the same motion, or two boats lying still in a harbour) or already
// past its closest point is not approaching.
inline bool AisDangerous(const AisCpa &c, double cpa_limit_m, double tcpa_limit_s)
{
    return c.has_cpa && c.cpa_m < cpa_limit_m && c.tcpa_s > 0.0 && c.tcpa_s <= tcpa_limit_s;
}
