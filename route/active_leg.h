// The leg navigation is on, for the subsystems that act on it (an autopilot output): where it
// starts and ends, the waypoints' names and how the boat stands to it. Navigation sets it at
// every update and clears it when it stops. Core: no X here.
#pragma once
#include "route/nav_figures.h"

#include <string>

struct ActiveLeg {
    bool active = false;
    NavPosition from, to;
    std::string from_name, to_name;   // the waypoints' names ("" where the leg starts at the boat)
    int to_number = 0;                // 1 for the route's first waypoint
    NavPosition boat;
    NavFigures figures;
    double radius_m = 0.0;            // the arrival circle
    bool within_radius = false;
    bool past_perpendicular = false;
};

const ActiveLeg &CurrentActiveLeg();
void SetActiveLeg(const ActiveLeg &leg);
void ClearActiveLeg();
