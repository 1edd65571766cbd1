// Routes on the map view: creation with the pointer, moving waypoints, clearing with its
// prompts, loading and saving, the route editor and navigation. The X half of the routes;
// the model and the file format are in route_model.h and route_file.h.
#pragma once
#include "objects/object_list.h"
#include "route/route_hit.h"

// Turns route creation mode on (a new route object, returned) or off (none returned). On an
// uncalibrated map it shows an error and returns none.
MapObject *route_toggle_creation();
// Route creation mode: the release pixel becomes the next waypoint.
void route_add_point(int x, int y);
// Moves the waypoint of the current route under the press pixel to the release pixel.
void route_move_point(int px, int py, int x, int y);
// What lies under a view pixel on the current route.
RouteHit route_hit(int x, int y);
// Clears the current route; ask offers to save an unsaved one. False when the user kept it.
bool route_clear(bool ask);
// File, Exit: true when there is no unsaved route or the user lets it go.
bool routes_exit_check();
// The file dialog's owners for "Select a route file" and "Save route file".
void route_load(const char *path);
void route_save(const char *path);
// Every route of the object list over the map view (an overlay).
void routes_draw();

// The route editor table.
void route_editor_open();
void route_editor_refresh();   // after a waypoint moved on the map
void route_editor_popdown();
// A button another subsystem adds to the editor's row of buttons (registered at start-up,
// made with the editor); `label` is what it shows, `name` its widget name.
void RouteEditorAddButton(const char *name, const char *label, void (*activate)());

// Navigation along the current route, driven by the heartbeat.
void nav_start();
void nav_update();
void nav_stop();
void nav_next();
