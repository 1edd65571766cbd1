#include "route/route_cells.h"

#include "geo/distance.h"
#include "geo/utm.h"
#include "route/nav_figures.h"
#include "route/nav_text.h"
#include "route/route_model.h"

#include <cmath>
#include <cstdio>
#include <optional>
#include <cstring>

namespace {

const char *copy_out(RouteCellBuffer &scratch, const char *text)
{
    std::snprintf(scratch.text, sizeof scratch.text, "%s", text);
    return scratch.text;
}

}  // namespace

const char *route_cell_text(const MapObject &route, int row, int column,
                            const RouteCellContext &ctx, RouteCellBuffer &scratch)
{
    if (row < 0 || row >= route.count()) return nullptr;
    const Waypoint &wp = route.waypoints[static_cast<size_t>(row)];
    switch (column) {
    case kColNumber:
        std::snprintf(scratch.text, sizeof scratch.text, "%d", row + 1);
        return scratch.text;
    case kColName: return wp.name.c_str();
    case kColLatitude: return copy_out(scratch, FormatLatitude(ctx.coord_format, wp.latitude).c_str());
    case kColLongitude: return copy_out(scratch, FormatLongitude(ctx.coord_format, wp.longitude).c_str());
    case kColDistance:
    case kColBearing: {
        double lat0 = ctx.fix_lat, lon0 = ctx.fix_lon;
        if (row == 0) {
            if (!ctx.fix_usable) return "";
        } else {
            lat0 = route.waypoints[static_cast<size_t>(row - 1)].latitude;
            lon0 = route.waypoints[static_cast<size_t>(row - 1)].longitude;
        }
        if (column == kColDistance) {
            const double v = KmToDisplayDistance(Distance(lat0, lon0, wp.latitude, wp.longitude), ctx.units);
            return copy_out(scratch, LegDistanceText(v, DistanceUnitLabel(ctx.units)).c_str());
        }
        return copy_out(scratch, LegBearingText(Bearing(lat0, lon0, wp.latitude, wp.longitude)).c_str());
    }
    case kColEasting:
    case kColNorthing:
    case kColZone: {
        char zone[kUtmZoneTextSize];
        double easting = 0, northing = 0;
        Wgs84ToUtm(ctx.grid, wp.latitude, wp.longitude, zone, sizeof zone, &easting, &northing);
        if (column == kColZone) return copy_out(scratch, zone);
        std::snprintf(scratch.text, sizeof scratch.text, "%.0lf", column == kColEasting ? easting : northing);
        return scratch.text;
    }
    case kColAlarm: return copy_out(scratch, AlarmRadiusText(wp.alarm_radius > 0 ? wp.alarm_radius : ctx.default_alarm_m).c_str());
    case kColDescription: return wp.description.c_str();
    case kColAction: return wp.action.empty() ? "Default" : wp.action.c_str();
    default: return nullptr;
    }
}

std::string AlarmRadiusText(double metres)
{
    char b[64];
    const double tenths = std::round(metres * 10.0);
    if (std::fmod(tenths, 10.0) == 0.0)
        std::snprintf(b, sizeof b, "%.0fm", metres);
    else
        std::snprintf(b, sizeof b, "%.1fm", metres);
    return b;
}

bool route_cell_editable(const MapObject &route, int row, int column)
{
    if (row < 0 || row >= route.count()) return false;
    switch (column) {
    case kColName: case kColLatitude: case kColLongitude:
    case kColAlarm: case kColDescription: case kColAction:
        return true;
    default:
        return false;
    }
}

void route_cell_traverse(const MapObject &route, int *row, int *column)
{
    if (*row >= route.count()) *row = 0;
    if (*column >= kColDistance && *column <= kColZone) *column = kColAlarm;
}

const char *route_cell_refusal(const MapObject &route, int row, int column, const char *text,
                               CoordFormat coord_format)
{
    MapObject copy;
    if (row < 0 || row >= route.count() || !text) return nullptr;
    copy.kind = OBJ_ROUTE;
    copy.waypoints.assign(route.waypoints.begin() + row, route.waypoints.begin() + row + 1);
    const char *why = nullptr;
    route_cell_commit(copy, 0, column, text, coord_format, &why);
    return why;
}

RouteEdit route_cell_commit(MapObject &route, int row, int column, const char *text,
                            CoordFormat coord_format, const char **refusal, double default_alarm_m)
{
    *refusal = nullptr;
    if (row < 0 || row >= route.count() || !text) return RouteEdit::Unchanged;
    Waypoint &wp = route.waypoints[static_cast<size_t>(row)];
    switch (column) {
    case kColName:
    case kColDescription:
    case kColAction: {
        const int field = column == kColName ? kRouteFieldName
                        : column == kColDescription ? kRouteFieldDescription : kRouteFieldAction;
        if ((*refusal = route_text_refusal(wp, field, text))) return RouteEdit::Refused;
        (column == kColName ? wp.name : column == kColDescription ? wp.description : wp.action) = text;
        break;
    }
    case kColLatitude:
    case kColLongitude: {
        double &slot = column == kColLatitude ? wp.latitude : wp.longitude;
        // The cell shows the position rounded: its own text given back (a Tab through the
        // cell) leaves the waypoint where it is.
        const CoordText shown = column == kColLatitude ? FormatLatitude(coord_format, slot)
                                                       : FormatLongitude(coord_format, slot);
        if (std::strcmp(shown.c_str(), text) == 0) return RouteEdit::Unchanged;
        double v = 0;
        if (!ReadCoordinate(coord_format, text, column == kColLatitude ? 90.0 : 180.0, &v)) {
            *refusal = column == kColLatitude ? "This is no latitude the viewer can read."
                                              : "This is no longitude the viewer can read.";
            return RouteEdit::Refused;
        }
        if (v == slot) return RouteEdit::Unchanged;
        slot = v;
        break;
    }
    case kColAlarm: {
        const std::optional<double> m = parse_alarm_radius(text);
        if (!m || *m <= 0) {
            *refusal = "This is no alarm radius the viewer can read: a distance above 0, in m, km, nm, mi, yd or ft.";
            return RouteEdit::Refused;
        }
        // The shown text given back (a Tab through the cell) leaves the radius as it was, the
        // Preferences' default included.
        if (wp.alarm_radius > 0 && (*m == wp.alarm_radius || AlarmRadiusText(wp.alarm_radius) == text))
            return RouteEdit::Unchanged;
        if (wp.alarm_radius <= 0 && default_alarm_m > 0 && AlarmRadiusText(default_alarm_m) == text)
            return RouteEdit::Unchanged;
        wp.alarm_radius = *m;
        break;
    }
    default:
        return RouteEdit::Unchanged;
    }
    route.flags |= OBJ_MODIFIED;
    return RouteEdit::Changed;
}
