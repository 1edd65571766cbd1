// The route file: a header line "zarnroute 1.0 " + the asctime of the writing, then one line
// "name,lat,lon,alarm radius,description,action" per waypoint. Core: no X here.
#pragma once
#include "base/result.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "objects/object_list.h"

inline constexpr char kRouteMagic[] = "zarnroute 1.0 ";   // 14 characters, version 1.0 only
inline constexpr int kRouteLineBuffer = 128;              // a line holds 127 characters

enum class RouteReadStatus { Ok, CantOpen, NoHeader, NotARoute };

// A route file as read: its header line (written back unchanged) and its waypoints. What
// was left out (a blank line, one longer than a line holds, waypoints past the 500 a route
// holds) is named in left_out as shown to the user; "" when every line was read.
struct RouteFileContents {
    std::string header;
    std::vector<Waypoint> waypoints;
    std::string left_out;
};

// The message the user sees for a failed read.
const char *route_read_message(RouteReadStatus status);

// Reads a route file into a value of its own; the program's route is not touched. Lines may
// end in LF or CR LF. A blank line or one over 127 characters is left out rather than made a
// waypoint at 0N 0E, and so are the lines past the route's 500 waypoints. Fails with the
// message of route_read_message (and errno for a file that cannot be opened or read).
Result<RouteFileContents> route_read_stream(std::FILE *in);
Result<RouteFileContents> route_read_file(const char *path);

// Makes a route read the current route: its header becomes the kept header line and a new
// route (flags OBJ_SAVED) is appended to the object list with its waypoints; the previous
// current route stays in the list.
MapObject *route_adopt(const RouteFileContents &read);

// The bytes of a route file: the kept header when there is one, else a new header for `now`.
std::string route_file_text(const MapObject &route, const std::string *kept_header,
                            std::time_t now);

// Writes `route` (with `kept_header` when it has one) through a temporary file and rename; on
// success the route is marked saved (and no longer new or modified). Fails with "Can't save
// route!\n" and the system's error number (EACCES for a write-protected file, which is kept
// as it is; EINVAL for no route).
Result<void> route_write_file(const char *path, MapObject *route, const std::string *kept_header,
                              std::time_t now);
