// This program's routes, objects and track logs written as one GPX 1.1 file: stamps as
// waypoints, routes as routes, drawn lines as tracks marked as lines, and each track log
// section as a track of one segment. Our own fields go in the extension namespace, so an
// import of the file gives back the same route, object and track log files. Core: no X here.
#pragma once
#include <string>
#include <vector>

#include "gpx/gpx_types.h"
#include "gpx/gpx_writer.h"
#include "objects/object_list.h"
#include "objects/waypoint.h"

struct ExportRoute {
    std::string name;
    std::string header;   // the route file's header line (with its line end), or empty
    std::vector<Waypoint> waypoints;
};

// What to export; any part may be empty.
struct GpxExportInput {
    std::vector<ExportRoute> routes;
    const ObjectList *objects = nullptr;   // its stamps and lines (routes in it are left out)
    std::string track_log;                 // a .zlog path, or empty
};

// Writes the document through `w` (Finish included).
GpxResult WriteGpx(GpxWriter &w, const GpxExportInput &in);
// Writes the document to `path` through a temporary file: the old file stays until it is whole.
GpxResult ExportGpxFile(const std::string &path, const GpxExportInput &in);

// An object or marker file's stamps and lines appended to the program's object list for
// export. The file holds each line from its last point to its first: the points are put back
// in the order they were drawn, as the viewer holds them. A message names the file on failure.
GpxResult LoadObjectsForExport(const std::string &path);

// A route file read for export, named after the file (its base name without ".zrou").
// The program's current route and object list are left as they were.
GpxResult LoadRouteForExport(const std::string &path, ExportRoute &out);
