// Where the routes plug into the viewer: their commands, pointer owners, file owners, the
// overlay, the heartbeat's navigation work and the route editor's fallback resources.
#include "shell/exit_guard.h"
#include "mapview/overlays.h"
#include "mapview/pointer_owners.h"
#include "objects/rubber_anchor.h"
#include "route/route_model.h"
#include "route/routes.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/fallback_registry.h"
#include "shell/file_dialog.h"
#include "shell/lifecycle.h"
#include "shell/mode.h"
#include "mapview/mapview.h"
#include "mapview/georef_view.h"

void RouteSelectCommand();
void RouteNewCommand();
void RouteExecuteCommand();
void RouteSaveCommand();
void RouteClearCommand();

namespace {

// An anchor at x 0 or less counts as none.
bool route_rubber_anchor(int *x, int *y) { return rubber_anchor(x, y) && *x > 0; }

// After a click panned the view: the line starts again at the last waypoint's new pixel.
void route_after_pan(int x, int y)
{
    const MapObject *route = route_state.building;
    if (!route || route->waypoints.empty()) return;
    int16_t ax = 0, ay = 0;
    latlon_to_screen(route->waypoints.back().latitude, route->waypoints.back().longitude, &ax, &ay);
    rubber_anchor_set(ax, ay);
    DrawRubberLine(app.draw_w, ax, ay, x, y);
}

// The route editor's matrix.
const char kColumnAlignments[] =
    "*mw.columnAlignments: ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_END, ALIGNMENT_END, "
    "ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_END, ALIGNMENT_END, ALIGNMENT_END, "
    "ALIGNMENT_CENTER, ALIGNMENT_END, ALIGNMENT_END";
const char kColumnLabelAlignments[] =
    "*mw.columnLabelAlignments: ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, "
    "ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, "
    "ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER, ALIGNMENT_CENTER";
const char kColumnLabels[] =
    "*mw.columnLabels: Nr., Name, Latitude, Longitude, Dist., Bear., Easting, Northing, Zone, "
    "Alarm Rad, Description, Action";
const char *const kEditorResources[] = {
    "*mw.verticalScrollBarDisplayPolicy: DISPLAY_STATIC",
    "*mw.cellMarginHeight: 2",
    "*mw.cellMarginWidth: 2",
    "*mw.gridType: XmGRID_CELL_SHADOW",   // each cell sunk in, as the deprecated GRID_SHADOW_IN drew it
    "*mw.cellShadowType: XmSHADOW_IN",
    "*mw.cellHighlightThickness: 1",
    "*mw.highlightColor: black",
    "*mw.shadowType: SHADOW_ETCHED_IN",
    "*mw.fixedColumns: 1",
    "*mw.rows: 8",
    "*mw.visibleRows: 8",
    "*mw.visibleColumns: 5",
    "*mw.columns: 12",
    "*mw.columnWidths: 3, 16, 12, 13, 7, 5, 11, 11, 7, 10, 38, 38",
    // A cell takes as much as a route file line can carry (the editor refuses more, with a
    // word); by default a cell would cut the text at its width without one.
    "*mw.columnMaxLengths: 3, 127, 40, 40, 7, 5, 11, 11, 7, 10, 127, 127",
    kColumnAlignments,
    kColumnLabelAlignments,
    kColumnLabels,
};

template <void (*F)()>
void command(Widget, XtPointer) { F(); }

// At start-up, after every static registration: the file dialog's own "Select Route..." (a
// plain file request) must not win by the link order of the static initialisers.
void register_commands()
{
    RegisterCommand(CMD_SELECT_ROUTE, command<RouteSelectCommand>);
    RegisterCommand(CMD_NEW_ROUTE, command<RouteNewCommand>);
    RegisterCommand(CMD_EDIT_ROUTE, command<route_editor_open>);
    RegisterCommand(CMD_EXECUTE_ROUTE, command<RouteExecuteCommand>);
    RegisterCommand(CMD_SAVE_ROUTE, command<RouteSaveCommand>);
    RegisterCommand(CMD_CLEAR_ROUTE, command<RouteClearCommand>);
}

}  // namespace

ZARN_REGISTRATION(route_registration)
{
    OnStartup(kStartupHelpWindow, register_commands);

    PointerOwner creation;
    creation.second_release = route_add_point;
    creation.rubber_anchor = route_rubber_anchor;
    creation.after_pan = route_after_pan;
    SetPointerOwner(MODE_ROUTE, creation);
    NormalPointerOwner mover;
    mover.drag = route_move_point;
    AddNormalPointerOwner(kPointerRouteMove, mover);

    OnExitSave(kExitSaveRoutes, routes_exit_check);
    SetFileOwner(FILE_ROUTE_LOAD, route_load);
    SetFileOwner(FILE_ROUTE_SAVE, route_save);
    // Routes are drawn after the stamps and lines of the object list.
    AddOverlay(kOverlayObjects + 10, routes_draw);
    OnHeartbeat(kHeartbeatNavigation, nav_update);

    for (const char *line : kEditorResources) AddFallbackResource(line);
}
