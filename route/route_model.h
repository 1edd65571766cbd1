// The current route and the route under construction: both are route objects of the object
// list. Core: no X here.
#pragma once
#include <string>

#include "objects/object_list.h"

constexpr int kRouteCapacity = 500;

struct RouteState {
    MapObject *current = nullptr;    // the route the commands work on, or none
    MapObject *building = nullptr;   // the route waypoints are appended to (pointer or file)
    // The first line of the route file the current route came from, written back unchanged.
    std::string header;
    bool has_header = false;
};

extern RouteState route_state;

// A new, empty route object at the tail of the object list; it becomes the route under
// construction.
MapObject *route_new(uint16_t flags);

int route_count(const MapObject *route);

// Waypoint i (from 0) of the current route, or none when i is not below its count.
Waypoint *route_waypoint(int i);

// A zeroed waypoint appended to the route under construction. A full route (500) has its last
// waypoint cleared and handed out again instead.
Waypoint *route_append_waypoint();

// A route counts as unsaved while it is new or modified.
bool route_is_unsaved(const MapObject *route);

// Forgets the current route without touching the object list (the caller deletes it).
void route_forget_current();

// Why a waypoint text cannot be stored, or null when it can: the route file has no way to
// carry a comma or a line end inside a field, and reads a line in pieces of 127 characters.
const char *route_text_refusal(const Waypoint &wp, int field, const char *text);

// Field numbers for route_text_refusal.
enum : int { kRouteFieldName = 1, kRouteFieldDescription = 5, kRouteFieldAction = 6 };

// The route editor's row commands on a route; each marks the route modified and is false when
// it changes nothing. A waypoint inserted before `index` lies halfway along the leg to it
// (on the first waypoint, where that one lies), with no texts and the Preferences' radius;
// a full route takes none.
bool route_insert_waypoint(MapObject &route, int index);
bool route_delete_waypoint(MapObject &route, int index);
// The waypoints in the opposite order: the route sailed back.
bool route_reverse(MapObject &route);
