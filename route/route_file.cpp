#include "route/route_file.h"
#include "base/save_file.h"

#include "base/replace_file.h"
#include "route/route_model.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/types.h>

const char *route_read_message(RouteReadStatus status)
{
    switch (status) {
    case RouteReadStatus::CantOpen: return "Can't read route!\n";
    case RouteReadStatus::NoHeader: return "Can't read header from file!\n";
    case RouteReadStatus::NotARoute: return "Not a route file, or incompatible version!\n";
    case RouteReadStatus::Ok: break;
    }
    return "";
}

namespace {

// A field's text without carriage returns: a field cannot carry a line end (the writer would
// put it before the line's own, where a reader takes it for a CR LF line end).
std::string text_field(const char *start)
{
    std::string text;
    for (const char *c = start; *c; ++c)
        if (*c != '\r') text.push_back(*c);
    return text;
}

// Splits at every comma and line end; each delimiter ends one field, and text after the last
// delimiter is a field of its own.
void read_waypoint_line(char *line, Waypoint &wp)
{
    int field = 1;
    char *start = line;
    for (char *p = line;; ++p) {
        const bool end = *p == '\0';
        if (!end && *p != ',' && *p != '\n') continue;
        if (end && p == start) break;
        const char keep = *p;
        *p = '\0';
        switch (field) {
        case 1: if (*start) wp.name = text_field(start); break;
        case 2: std::sscanf(start, "%lf", &wp.latitude); break;
        case 3: std::sscanf(start, "%lf", &wp.longitude); break;
        case 4: std::sscanf(start, "%lf", &wp.alarm_radius); break;
        case 5: if (*start) wp.description = text_field(start); break;
        case 6: if (*start) wp.action = text_field(start); break;
        default: break;
        }
        *p = keep;
        ++field;
        if (end) break;
        start = p + 1;
    }
}

}  // namespace

Result<RouteFileContents> route_read_stream(std::FILE *in)
{
    char line[kRouteLineBuffer];
    errno = 0;
    if (!std::fgets(line, sizeof line, in)) {
        const int error = errno;
        return Failure{route_read_message(RouteReadStatus::NoHeader), error};
    }
    if (std::strncmp(line, kRouteMagic, sizeof kRouteMagic - 1) != 0)
        return Fail(route_read_message(RouteReadStatus::NotARoute));
    RouteFileContents read;
    read.header = line;
    read.waypoints.reserve(kRouteCapacity);
    // A header longer than the buffer goes on to its line end: it is one line.
    while (!std::strchr(line, '\n') && std::fgets(line, sizeof line, in)) read.header += line;

    std::string said;
    int refused = 0, first_past = 0, last_past = 0;
    auto refuse = [&](int number, const char *why) {
        if (++refused > 5) return;
        said += "Line " + std::to_string(number) + " " + why + " and was left out.\n";
    };
    char *text = nullptr;
    size_t room = 0;
    int number = 1;
    for (ssize_t n; (n = ::getline(&text, &room, in)) > 0;) {
        ++number;
        size_t len = static_cast<size_t>(n);
        if (len && text[len - 1] == '\n') --len;
        if (len && text[len - 1] == '\r') --len;
        text[len] = '\0';
        if (len == 0) {
            refuse(number, "is blank");
        } else if (len > static_cast<size_t>(kRouteLineBuffer - 1)) {
            refuse(number, "is longer than 127 characters");
        } else if (read.waypoints.size() >= static_cast<size_t>(kRouteCapacity)) {
            if (!first_past) first_past = number;
            last_past = number;
        } else {
            read_waypoint_line(text, read.waypoints.emplace_back());
        }
    }
    std::free(text);
    if (refused > 5) said += "... and " + std::to_string(refused - 5) + " more lines.\n";
    if (first_past) {
        said += "A route holds 500 waypoints: only lines 2 to " + std::to_string(first_past - 1) +
                " were read";
        said += first_past == last_past ? ", line " + std::to_string(first_past) + " was left out.\n"
                                        : ", lines " + std::to_string(first_past) + " to " +
                                              std::to_string(last_past) + " were left out.\n";
    }
    read.left_out = said;
    return read;
}

Result<RouteFileContents> route_read_file(const char *path)
{
    std::FILE *in = FopenRegularFile(path);
    if (!in) {
        const int error = errno;
        return Failure{route_read_message(RouteReadStatus::CantOpen), error};
    }
    Result<RouteFileContents> r = route_read_stream(in);
    std::fclose(in);
    return r;
}

MapObject *route_adopt(const RouteFileContents &read)
{
    route_state.header = read.header;
    route_state.has_header = true;
    MapObject *route = route_new(OBJ_SAVED);
    // Into the room route_new made, so waypoint pointers stay put.
    route->waypoints.assign(read.waypoints.begin(), read.waypoints.end());
    route_state.current = route;
    return route;
}

std::string route_file_text(const MapObject &route, const std::string *kept_header, std::time_t now)
{
    std::string out;
    if (kept_header) {
        out = *kept_header;
        // A header read from a file without a line end would swallow the first waypoint.
        if (out.empty() || out.back() != '\n') out += '\n';
    } else {
        std::tm utc{};
        gmtime_r(&now, &utc);
        char when[64];
        asctime_r(&utc, when);
        out = kRouteMagic;
        out += when;
    }
    char numbers[1100];
    for (const Waypoint &wp : route.waypoints) {
        std::snprintf(numbers, sizeof numbers, ",%lf,%lf,%lf,", wp.latitude, wp.longitude,
                      wp.alarm_radius);
        out += wp.name;
        out += numbers;
        out += wp.description;
        out += ',';
        out += wp.action;
        out += '\n';
    }
    return out;
}

Result<void> route_write_file(const char *path, MapObject *route, const std::string *kept_header,
                              std::time_t now)
{
    constexpr char kCannotSave[] = "Can't save route!\n";
    if (!route) return Failure{kCannotSave, EINVAL};
    const std::string bytes = route_file_text(*route, kept_header, now);
    errno = 0;
    // The savers' one rule: a write-protected file is kept (the caller says why), a file in
    // a directory that takes no new file is written in place.
    switch (SaveUserFile(path, bytes)) {
    case SaveStatus::saved: break;
    case SaveStatus::read_only: return Failure{kCannotSave, EACCES};
    case SaveStatus::failed: {
        const int e = errno ? errno : EIO;
        return Failure{kCannotSave, e};
    }
    }
    route->flags = static_cast<uint16_t>((route->flags | OBJ_SAVED) & ~(OBJ_NEW | OBJ_MODIFIED));
    return {};
}
