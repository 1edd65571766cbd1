// Routes on the map view: drawing, route creation mode and moving waypoints with the pointer.
#include "route/routes.h"

#include "mapview/georef_view.h"
#include "mapview/map_input.h"
#include "mapview/mapview.h"
#include "objects/rubber_anchor.h"
#include "route/route_model.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/messages.h"
#include "shell/mode.h"

#include <vector>

namespace {

// Reused from draw to draw: a refresh allocates nothing once the longest route was drawn.
std::vector<XPoint> pixels;
std::vector<ViewPoint> hit_points;

void route_pixels(const MapObject &route)
{
    pixels.clear();
    for (const Waypoint &wp : route.waypoints) {
        int16_t x = 0, y = 0;
        latlon_to_screen(wp.latitude, wp.longitude, &x, &y);
        pixels.push_back({x, y});
    }
}

void draw_route(const MapObject *route, int draw)
{
    if (!route || route->waypoints.empty() || !map_calibrated()) return;
    route_pixels(*route);
    DrawRouteLine(app.draw_w, pixels.data(), static_cast<int>(pixels.size()), draw);
}

}  // namespace

void routes_draw()
{
    if (!map_calibrated()) return;
    for (const MapObject *o = object_list.head; o; o = o->next)
        if (o->kind == OBJ_ROUTE) draw_route(o, 1);
}

MapObject *route_toggle_creation()
{
    if (!map_calibrated()) {
        error("Can't route on uncalibrated maps.\nCalibrate the map first.", 0);
        return nullptr;
    }
    if (ModeActive(MODE_ROUTE)) {
        EraseRubberLine(app.draw_w);
        rubber_anchor_clear();
        SetMode(MODE_ROUTE, 1);
        SetViewCursor(0);
        draw_route(route_state.building, 1);
        return nullptr;
    }
    MapObject *route = route_new(OBJ_NEW);
    SetMode(MODE_ROUTE, 0);
    rubber_anchor_clear();
    SetViewCursor(0);
    return route;
}

void route_add_point(int x, int y)
{
    Waypoint *wp = route_append_waypoint();
    if (!wp) return;
    screen_to_latlon(x, y, &wp->latitude, &wp->longitude);
    int ax = 0, ay = 0;
    if (rubber_anchor(&ax, &ay) && ax > 0) {
        EraseRubberLine(app.draw_w);
        draw_route(route_state.building, 1);
    }
    rubber_anchor_set(x, y);
}

RouteHit route_hit(int x, int y)
{
    const MapObject *route = route_state.current;
    hit_points.clear();
    if (route)
        for (const Waypoint &wp : route->waypoints) {
            int16_t vx = 0, vy = 0;
            latlon_to_screen(wp.latitude, wp.longitude, &vx, &vy);
            hit_points.push_back({vx, vy});
        }
    return route_hit_points(hit_points, x, y);
}

void route_move_point(int px, int py, int x, int y)
{
    // Drawing and route creation take buttons 2 and 3 for themselves.
    if (ModeActive(MODE_ROUTE | MODE_DRAWING) || !route_state.current || !map_calibrated()) return;
    draw_route(route_state.current, 0);
    const RouteHit hit = route_hit(px, py);
    if (hit.kind == RouteHit::OnWaypoint) {
        Waypoint &wp = route_state.current->waypoints[static_cast<size_t>(hit.index)];
        screen_to_latlon(x, y, &wp.latitude, &wp.longitude);
        route_state.current->flags |= OBJ_MODIFIED;
        route_editor_refresh();
    } else if (hit.kind == RouteHit::OnLeg) {
        Bell();
    }
    MapViewRefresh(0);
}
