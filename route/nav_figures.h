// The figures a helmsman steers by, for the active leg of a route: distance and bearing to
// the waypoint, the cross-track error and the side to steer, the velocity made good toward
// the waypoint, the time to go, and what is left of the route. Every distance is a geodesic
// on WGS 84 (geo/geodesic.h). Core: no X here.
#pragma once
#include <optional>
#include <vector>

struct Waypoint;

struct NavPosition {
    double lat = 0.0, lon = 0.0;
};

struct NavFigures {
    double distance_m = 0.0;  // to the waypoint
    double bearing = 0.0;     // initial course to the waypoint, degrees from north
    // Off the leg, along the geodesic perpendicular to it: positive when the boat is to the
    // right of the leg (steer to port), negative to its left (steer to starboard).
    double xte_m = 0.0;
    double along_m = 0.0;     // from the leg's start to the foot of that perpendicular
    double leg_m = 0.0;       // the leg's length
    double vmg_mps = 0.0;     // speed made good toward the waypoint; negative when opening
    std::optional<double> ttg_s;        // at that speed; none when not closing
    double route_left_m = 0.0;          // to the route's end through the waypoints left
    std::optional<double> route_ttg_s;  // at the speed made good; none when not closing
};

// `from` is where the leg starts (the waypoint before, or where navigation began), `to` the
// active waypoint, `after_m` the length of the route beyond it. Speed in metres a second,
// course over ground in degrees.
NavFigures nav_figures(const NavPosition &boat, double sog_mps, double cog_deg,
                       const NavPosition &from, const NavPosition &to, double after_m);

// Reached: within `radius_m` of the waypoint, or across the line through it perpendicular to
// the leg (a boat that passes wide of the waypoint still moves on).
bool nav_waypoint_reached(const NavFigures &f, double radius_m);

// The length of the route from waypoint `index` to its last one.
double route_length_after(const std::vector<Waypoint> &points, int index);

// The Preferences' proximity alarm in metres: `value` in the unit of that list ("m", "Km",
// "feet", "yards", "miles", "nm"); none for a unit outside it or a value not above 0.
std::optional<double> proximity_metres(int value, int unit_index);

// The distance an alarm radius text names, in metres: a number with an optional unit "m",
// "km", "nm", "mi", "yd" or "ft" (any case; metres without one). None for anything else,
// a negative number, or no number.
std::optional<double> parse_alarm_radius(const char *text);
