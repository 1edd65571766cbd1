// The route file: a header line "zarnroute 1.0 " + the asctime of the writing, then one line
// "name,lat,lon,alarm radius,description,action" per waypoint. Core: no X here.
#pragma once
#include <cstdio>
#include <ctime>
#include <string>

#include "objects/object_list.h"

inline constexpr char kRouteMagic[] = "zarnroute 1.0 ";   // 14 characters, version 1.0 only
inline constexpr int kRouteLineBuffer = 128;              // a line holds 127 characters

enum class RouteReadStatus { Ok, CantOpen, NoHeader, NotARoute };

struct RouteReadResult {
    RouteReadStatus status;
    int err;   // the system's error number for CantOpen and NoHeader
    // For a route read: the lines that were left out and why (a blank line, one longer than
    // a line holds, waypoints past the 500 a route holds), as shown to the user; "" when
    // every line was read.
    std::string left_out = {};
};

// The message the user sees for a failed read.
const char *route_read_message(RouteReadStatus status);

// Reads a route file. Once the header is accepted it becomes the kept header line and a new
// route (flags OBJ_SAVED) is appended to the object list as the current route, with the
// waypoints of the lines that follow; the previous current route stays in the list. Lines
// may end in LF or CR LF. A blank line or one over 127 characters is left out rather than
// made a waypoint at 0N 0E, and so are the lines past the route's 500 waypoints; each is
// named in left_out.
RouteReadResult route_read_stream(std::FILE *in);
RouteReadResult route_read_file(const char *path);

// The bytes of a route file: the kept header when there is one, else a new header for `now`.
std::string route_file_text(const MapObject &route, const std::string *kept_header,
                            std::time_t now);

// Writes the current route through a temporary file and rename; on success the route is marked
// saved (and no longer new or modified). Returns 0, or the system's error number (EACCES for
// a write-protected file, which is kept as it is).
int route_write_file(const char *path, std::time_t now);
