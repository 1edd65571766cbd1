// One waypoint of a route, also what the object list keeps (objects sit below routes).
// Any of the three texts may be absent (empty).
#pragma once
#include <string>

struct Waypoint {
    double latitude = 0.0;      // signed decimal degrees, north positive
    double longitude = 0.0;     // signed decimal degrees, east positive
    double alarm_radius = 0.0;  // metres; 0: the Preferences' proximity alarm applies
    std::string name;
    std::string description;
    std::string action;         // the editor shows "Default" when empty
};
