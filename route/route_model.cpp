#include "route/route_model.h"

#include "geo/geodesic.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

RouteState route_state;

MapObject *route_new(uint16_t flags)
{
    MapObject *route = object_append(OBJ_ROUTE, flags);
    route->capacity = kRouteCapacity;
    route->waypoints.reserve(kRouteCapacity);   // room for all, so waypoint pointers stay put
    route_state.building = route;
    return route;
}

int route_count(const MapObject *route) { return route ? route->count() : 0; }

Waypoint *route_waypoint(int i)
{
    MapObject *route = route_state.current;
    if (!route || i < 0 || i >= route->count()) return nullptr;
    return &route->waypoints[static_cast<size_t>(i)];
}

Waypoint *route_append_waypoint()
{
    MapObject *route = route_state.building;
    if (!route) return nullptr;
    if (route->count() >= kRouteCapacity) {
        route->waypoints.back() = Waypoint{};
        return &route->waypoints.back();
    }
    return &route->waypoints.emplace_back();
}

bool route_is_unsaved(const MapObject *route)
{
    // A route without a waypoint holds nothing to lose: clearing it asks nothing.
    return route && !route->waypoints.empty() && (route->flags & (OBJ_NEW | OBJ_MODIFIED)) != 0;
}

void route_forget_current()
{
    if (route_state.building == route_state.current) route_state.building = nullptr;
    route_state.current = nullptr;
    route_state.header.clear();
    route_state.has_header = false;
}

namespace {

// The length of the line the writer makes for a waypoint, newline included.
size_t line_length(const Waypoint &wp, const std::string &name, const std::string &description,
                   const std::string &action)
{
    char numbers[1100];
    int n = std::snprintf(numbers, sizeof numbers, ",%lf,%lf,%lf,,", wp.latitude, wp.longitude,
                          wp.alarm_radius);
    return name.size() + static_cast<size_t>(n > 0 ? n : 0) + description.size() + action.size() + 1;
}

}  // namespace

const char *route_text_refusal(const Waypoint &wp, int field, const char *text)
{
    if (std::strpbrk(text, ",\n"))
        return "A route file cannot hold a comma or a line end in a\nname, description or action.\nThe text was not stored.";
    std::string name = wp.name, description = wp.description, action = wp.action;
    if (field == kRouteFieldName) name = text;
    else if (field == kRouteFieldDescription) description = text;
    else if (field == kRouteFieldAction) action = text;
    if (line_length(wp, name, description, action) > 127)
        return "This waypoint's line in the route file would be longer\nthan 127 characters and would not read back.\nThe text was not stored.";
    return nullptr;
}

bool route_insert_waypoint(MapObject &route, int index)
{
    const int n = route.count();
    if (index < 0 || index > n || n >= kRouteCapacity) return false;
    Waypoint wp;
    if (n > 0) {
        const Waypoint &to = route.waypoints[static_cast<size_t>(index < n ? index : n - 1)];
        wp.latitude = to.latitude;
        wp.longitude = to.longitude;
        if (index > 0 && index < n) {
            // Halfway along the leg's geodesic, so it stays on the leg as sailed.
            const Waypoint &from = route.waypoints[static_cast<size_t>(index - 1)];
            const GeodesicLeg leg = GeodesicInverse(from.latitude, from.longitude, to.latitude, to.longitude);
            const GeodesicPoint mid = GeodesicDirect(from.latitude, from.longitude, leg.course, leg.metres / 2);
            wp.latitude = mid.latitude;
            wp.longitude = mid.longitude;
        }
    }
    route.waypoints.insert(route.waypoints.begin() + index, wp);
    route.flags |= OBJ_MODIFIED;
    return true;
}

bool route_delete_waypoint(MapObject &route, int index)
{
    if (index < 0 || index >= route.count()) return false;
    route.waypoints.erase(route.waypoints.begin() + index);
    route.flags |= OBJ_MODIFIED;
    return true;
}

bool route_reverse(MapObject &route)
{
    if (route.count() < 2) return false;
    std::reverse(route.waypoints.begin(), route.waypoints.end());
    route.flags |= OBJ_MODIFIED;
    return true;
}
