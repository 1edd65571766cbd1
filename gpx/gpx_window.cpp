// The viewer's GPX import and export: the core reader, writer and mapping, put into the
// object list, the current route and the map directory, with the dialogs that report them.
#include "gpx/gpx_view.h"

#include "base/replace_file.h"
#include "gpx/gpx_export.h"
#include "gpx/gpx_import.h"
#include "mapview/georef_view.h"
#include "mapview/mapview.h"
#include "objects/objects_view.h"
#include "route/route_model.h"
#include "route/routes.h"
#include "shell/app_state.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "tracklog/log_recorder.h"

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

Widget info_box = nullptr;

// The information dialog "gpx_info": what an import brought in or an export wrote.
void show_information(const std::string &text)
{
    if (!info_box) {
        Arg args[2];
        int n = 0;
        XtSetArg(args[n], XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL); ++n;
        info_box = XmCreateInformationDialog(app.draw_w, const_cast<char *>("gpx_info"), args, n);
        XtUnmanageChild(XmMessageBoxGetChild(info_box, XmDIALOG_CANCEL_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(info_box, XmDIALOG_HELP_BUTTON));
        XmString title = XmStringCreateLocalized(const_cast<char *>("GPX"));
        XtVaSetValues(info_box, XmNdialogTitle, title, nullptr);
        XmStringFree(title);
    }
    XmString s = XmStringCreateLtoR(const_cast<char *>(text.c_str()), const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(info_box, XmNmessageString, s, nullptr);
    XmStringFree(s);
    XtManageChild(info_box);
}

std::string base_name(const std::string &path)
{
    std::string b = path.substr(path.find_last_of('/') + 1);
    if (b.size() > 4 && (b.compare(b.size() - 4, 4, ".gpx") == 0 || b.compare(b.size() - 4, 4, ".GPX") == 0))
        b.erase(b.size() - 4);
    return b;
}

// A track log in the map directory named after the GPX file that no file has yet.
std::string new_log_path(const std::string &gpx_path)
{
    const std::string dir = app.mapdir.empty() ? std::string(".") : app.mapdir;
    const std::string stem = dir + "/" + RouteFileStem(base_name(gpx_path));
    struct stat st{};
    for (int k = 1;; ++k) {
        const std::string p = stem + (k > 1 ? "-" + std::to_string(k) : "") + ".zlog";
        if (lstat(p.c_str(), &st) != 0) return p;
    }
}

std::string plural(long long n, const char *one, const char *many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// What a file held, for a file with nothing usable in it.
std::string held(const GpxCounts &c)
{
    return plural(c.waypoints, "waypoint", "waypoints") + ", " + plural(c.routes, "route", "routes") + " with " +
           plural(c.route_points, "point", "points") + ", " + plural(c.tracks, "track", "tracks") + " with " +
           plural(c.track_points, "point", "points");
}

void move_view_to(const GpxCounts &c)
{
    if (!c.has_bounds || !map_calibrated()) return;
    int16_t x = 0, y = 0;
    latlon_to_screen((c.min_lat + c.max_lat) / 2, (c.min_lon + c.max_lon) / 2, &x, &y);
    MapViewCenterOn(x, y);
}

}  // namespace

void GpxImportFromFile(const char *path)
{
    const std::string log_path = new_log_path(path);
    FileReplacement log(log_path);
    GpxImportSink sink([&log](std::string_view b) { return log.Write(b); }, std::time(nullptr));
    sink.tracks_as_lines = true;
    const GpxResult r = ReadGpxFile(path, sink);
    if (!r.ok) {
        error(r.message.c_str(), 0);
        return;
    }
    const bool has_route = !sink.routes.empty() && !sink.routes[0].waypoints.empty();
    if (sink.stamps.empty() && !has_route && sink.sections == 0) {
        error((std::string(path) + "\nholds nothing to import:\n" + held(sink.counts) + ".").c_str(), 0);
        return;
    }
    // The current route gives way first: keeping it cancels the whole import.
    if (has_route) {
        if (ModeActive(MODE_ROUTE)) route_toggle_creation();
        if (!route_clear(true)) return;
    }
    if (sink.sections > 0 && !log.Commit()) {
        error(("Can't write \"" + log_path + "\"").c_str(), log.Error());
        return;
    }

    for (const ImportedStamp &s : sink.stamps) {
        MapObject *o = object_append(OBJ_STAMP, OBJ_IMPORTED);
        o->latitude = s.lat;
        o->longitude = s.lon;
        o->stamp_index = s.stamp;
        o->name = s.name;
    }
    long long line_points = 0;
    for (auto &points : sink.lines) {
        if (points.empty()) continue;
        MapObject *o = object_append(OBJ_LINE, OBJ_IMPORTED);
        line_points += static_cast<long long>(points.size());
        o->capacity = static_cast<int32_t>(points.size());
        o->points = std::move(points);
    }
    std::string text = "Imported from " + std::string(path) + ":";
    if (!sink.stamps.empty())
        text += "\n" + plural(static_cast<long long>(sink.stamps.size()), "waypoint as a stamp", "waypoints as stamps");
    if (has_route) {
        ImportedRoute &first = sink.routes[0];
        MapObject *route = route_new(OBJ_NEW);
        route->waypoints = std::move(first.waypoints);
        route_state.current = route;
        route_state.building = nullptr;
        route_state.has_header = false;
        route_state.header.clear();
        text += "\nroute \"" + first.name + "\" (" + plural(route->count(), "waypoint", "waypoints") +
                ") as the current route";
        if (sink.routes.size() > 1)
            text += "\n(" + plural(static_cast<long long>(sink.routes.size()) - 1, "more route", "more routes") +
                    " left out: the viewer holds one route)";
    }
    if (sink.sections > 0)
        text += "\n" + plural(sink.counts.tracks, "track", "tracks") + " (" +
                plural(line_points, "point", "points") + ") as lines and as the track log\n" + log_path +
                " (Gps, Track from Log... plays it)";
    move_view_to(sink.counts);
    MapViewRefresh(0);
    show_information(text);
}

namespace {

void export_to(const char *path, bool objects_and_log)
{
    GpxExportInput in;
    if (const MapObject *route = route_state.current) {
        ExportRoute r;
        r.name = base_name(path);
        r.header = route_state.has_header ? route_state.header : std::string();
        r.waypoints = route->waypoints;
        in.routes.push_back(std::move(r));
    }
    if (objects_and_log) {
        in.objects = &object_list;
        in.track_log = LogLastPath();
    }
    long long stamps = 0, lines = 0;
    if (in.objects)
        for (const MapObject *o = object_list.head; o; o = o->next) {
            stamps += o->kind == OBJ_STAMP;
            lines += o->kind == OBJ_LINE;
        }
    if (in.routes.empty() && stamps == 0 && lines == 0 && in.track_log.empty()) {
        error("There is nothing to export: no route, no stamps or lines, and no track log recorded.", 0);
        return;
    }
    const GpxResult r = ExportGpxFile(path, in);
    if (!r.ok) {
        error(r.message.c_str(), 0);
        return;
    }
    std::string text = "Wrote " + std::string(path) + ":";
    if (!in.routes.empty())
        text += "\nthe current route (" + plural(static_cast<long long>(in.routes[0].waypoints.size()), "waypoint", "waypoints") + ")";
    if (stamps) text += "\n" + plural(stamps, "stamp", "stamps") + " as waypoints";
    if (lines) text += "\n" + plural(lines, "line", "lines") + " as tracks";
    if (!in.track_log.empty()) text += "\nthe track log " + in.track_log;
    show_information(text);
}

}  // namespace

void GpxExportToFile(const char *path) { export_to(path, true); }

void GpxExportRouteToFile(const char *path)
{
    if (!route_state.current) {
        error("You have to select a route first!\n", 0);
        return;
    }
    export_to(path, false);
}
