// The GPX 1.1 writer: streams waypoints, routes and tracks in the order the schema wants them
// (all waypoints, then routes, then tracks), with this program's own fields in its extension
// namespace. Texts are escaped; bytes that are not UTF-8 are taken as Latin-1. Core: no X here.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "gpx/gpx_types.h"

class GpxWriter {
public:
    // `out` takes the bytes in pieces; returning false makes every later call fail.
    explicit GpxWriter(std::function<bool(std::string_view)> out);

    bool Waypoint(const GpxPoint &p);
    bool RouteBegin(const GpxPathInfo &info);
    bool RoutePoint(const GpxPoint &p);
    bool RouteEnd();
    bool TrackBegin(const GpxPathInfo &info);
    bool SegmentBegin();
    bool TrackPoint(const GpxPoint &p);
    bool SegmentEnd(const GpxSegmentInfo &info);
    bool TrackEnd();
    // Closes the document and hands out what is left.
    bool Finish();

private:
    void head();
    void point(const char *element, const GpxPoint &p, const char *indent);
    void path_head(const GpxPathInfo &info);
    bool flush(bool all);

    std::function<bool(std::string_view)> out_;
    std::string buf_;
    bool started_ = false;
    bool ok_ = true;
};

// A coordinate or measure as the shortest decimal that reads back as the same double.
std::string GpxNumber(double v);
// Text with &, <, >, " escaped, characters XML cannot carry left out, Latin-1 made UTF-8.
void AppendGpxText(std::string &out, std::string_view text);
