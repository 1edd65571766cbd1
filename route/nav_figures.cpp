#include "route/nav_figures.h"

#include "geo/geodesic.h"
#include "objects/waypoint.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180.0;

// Difference b - a of two courses, in (-180, 180].
double turn(double a, double b)
{
    double d = std::fmod(b - a, 360.0);
    if (d <= -180.0) d += 360.0;
    if (d > 180.0) d -= 360.0;
    return d;
}

}  // namespace

NavFigures nav_figures(const NavPosition &boat, double sog_mps, double cog_deg,
                       const NavPosition &from, const NavPosition &to, double after_m)
{
    NavFigures f;
    const GeodesicLeg to_wp = GeodesicInverse(boat.lat, boat.lon, to.lat, to.lon);
    f.distance_m = to_wp.metres;
    f.bearing = to_wp.course;
    const GeodesicLeg leg = GeodesicInverse(from.lat, from.lon, to.lat, to.lon);
    f.leg_m = leg.metres;

    if (leg.metres > 0.01) {
        // The foot of the perpendicular from the boat to the leg's geodesic: start from the
        // projection onto the leg's first course and move the foot along the geodesic until the
        // boat lies square to it (a few steps; each step's error is of the order of the
        // curvature over the off-track distance).
        const GeodesicLeg to_boat = GeodesicInverse(from.lat, from.lon, boat.lat, boat.lon);
        double along = to_boat.metres * std::cos(turn(leg.course, to_boat.course) * kRad);
        double off = 0.0;
        for (int step = 0; step < 8; ++step) {
            const GeodesicPoint foot = GeodesicDirect(from.lat, from.lon, leg.course, along);
            const GeodesicLeg ahead = GeodesicInverse(foot.latitude, foot.longitude, to.lat, to.lon);
            const GeodesicLeg side = GeodesicInverse(foot.latitude, foot.longitude, boat.lat, boat.lon);
            // The leg's course at the foot: toward the waypoint while it lies ahead, away from
            // the start beyond it.
            double course = ahead.course;
            if (along > leg.metres || ahead.metres < 1e-3) {
                const GeodesicLeg back = GeodesicInverse(foot.latitude, foot.longitude, from.lat, from.lon);
                course = std::fmod(back.course + 180.0, 360.0);
            }
            const double angle = turn(course, side.course) * kRad;
            const double shift = side.metres * std::cos(angle);
            off = side.metres * std::sin(angle);
            along += shift;
            if (std::fabs(shift) < 1e-4) break;
        }
        f.along_m = along;
        f.xte_m = off;
    }

    f.vmg_mps = sog_mps * std::cos(turn(cog_deg, f.bearing) * kRad);
    f.route_left_m = f.distance_m + after_m;
    if (f.vmg_mps > 1e-3) {
        f.ttg_s = f.distance_m / f.vmg_mps;
        f.route_ttg_s = f.route_left_m / f.vmg_mps;
    }
    return f;
}

bool nav_waypoint_reached(const NavFigures &f, double radius_m)
{
    if (f.distance_m <= radius_m) return true;
    return f.leg_m > 0.01 && f.along_m >= f.leg_m;
}

double route_length_after(const std::vector<Waypoint> &points, int index)
{
    double total = 0.0;
    for (size_t i = index < 0 ? 0 : static_cast<size_t>(index); i + 1 < points.size(); ++i)
        total += GeodesicInverse(points[i].latitude, points[i].longitude, points[i + 1].latitude,
                                 points[i + 1].longitude)
                     .metres;
    return total;
}

std::optional<double> proximity_metres(int value, int unit_index)
{
    constexpr double kUnitMetres[] = {1.0, 1000.0, 0.3048, 0.9144, 1609.344, 1852.0};
    if (value <= 0 || unit_index < 0 || unit_index >= 6) return std::nullopt;
    return value * kUnitMetres[unit_index];
}

std::optional<double> parse_alarm_radius(const char *text)
{
    if (!text) return std::nullopt;
    char *end = nullptr;
    const double v = std::strtod(text, &end);
    if (end == text || !std::isfinite(v) || v < 0) return std::nullopt;
    while (*end == ' ') ++end;
    struct Unit {
        const char *name;
        double metres;
    } units[] = {{"", 1.0}, {"m", 1.0}, {"km", 1000.0}, {"nm", 1852.0}, {"mi", 1609.344},
                 {"yd", 0.9144}, {"ft", 0.3048}};
    std::string unit(end);
    while (!unit.empty() && unit.back() == ' ') unit.pop_back();
    for (const Unit &u : units)
        if (strcasecmp(unit.c_str(), u.name) == 0) return v * u.metres;
    return std::nullopt;
}
