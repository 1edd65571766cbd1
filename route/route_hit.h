// What lies under a view pixel on a route: a waypoint (within 2 pixels) or a leg. Core.
#pragma once
#include <vector>

struct ViewPoint {
    int x, y;
};

struct RouteHit {
    enum Kind { Nothing, OnWaypoint, OnLeg } kind = Nothing;
    int index = -1;   // the waypoint, or the leg's second waypoint
};

// Paeth's point-on-line test for T against the line through P and Q: 0 off the line, 1 on the
// ray beyond P, 2 between P and Q (ends included), 3 on the ray beyond Q.
int point_on_line(int px, int py, int qx, int qy, int tx, int ty);

// Tests leg by leg, in order, the first match winning: its first waypoint, its second, then the
// leg itself on a grid of 4-pixel cells. Fewer than two waypoints never match.
RouteHit route_hit_points(const std::vector<ViewPoint> &points, int x, int y);
