// The route editor's table, as texts and edits on the current route: one row per waypoint,
// twelve columns. The editor stores no cell text; every text comes from here. Core.
#pragma once
#include "geo/coord_format.h"
#include "geo/datum.h"
#include "geo/datum_shift.h"
#include "objects/object_list.h"

#include <string>

enum RouteColumn : int {
    kColNumber = 0, kColName, kColLatitude, kColLongitude, kColDistance, kColBearing,
    kColEasting, kColNorthing, kColZone, kColAlarm, kColDescription, kColAction,
    kRouteColumns
};

struct RouteCellContext {
    CoordFormat coord_format = kCoordDeg;
    int units = 2;
    DatumGrid grid = DatumGridOfDatum(kDatumWgs84);   // the read-outs' datum, shift and ellipsoid
    bool fix_usable = false;   // row 0's leg starts at the GPS position only with a usable fix
    double fix_lat = 0.0, fix_lon = 0.0;
    // What a waypoint without a radius of its own is reached within (the Preferences'
    // proximity alarm).
    double default_alarm_m = 150.0;
};

// An alarm radius as the table shows it: metres, with a decimal only where it has one.
std::string AlarmRadiusText(double metres);

// Scratch room for the texts that are computed.
struct RouteCellBuffer {
    char text[400];
};

// The text of a cell, or null for a row beyond the route's waypoints (left empty).
const char *route_cell_text(const MapObject &route, int row, int column,
                            const RouteCellContext &ctx, RouteCellBuffer &scratch);

// Whether a cell may be edited: rows of waypoints, columns name, latitude, longitude, alarm
// radius, description and action.
bool route_cell_editable(const MapObject &route, int row, int column);

// Where keyboard traversal lands: rows past the waypoints wrap to row 0, and the computed
// columns 4..8 are skipped to the alarm radius.
void route_cell_traverse(const MapObject &route, int *row, int *column);

enum class RouteEdit { Unchanged, Changed, Refused };

// Commits a typed text to a waypoint; a refused text leaves the waypoint as it was and
// `refusal` names why. Marks the route modified when something changed. The alarm radius is
// stored in metres as typed (parse_alarm_radius); the default's own text given back to a
// waypoint without a radius leaves it following the default.
RouteEdit route_cell_commit(MapObject &route, int row, int column, const char *text,
                            CoordFormat coord_format, const char **refusal, double default_alarm_m = 0.0);

// Why route_cell_commit would refuse the text, or null; nothing changes. For the editor,
// which keeps a refused text in its cell for the user to correct.
const char *route_cell_refusal(const MapObject &route, int row, int column, const char *text,
                               CoordFormat coord_format);
