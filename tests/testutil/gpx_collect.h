// A GPX sink that keeps everything it is handed, for tests that compare what was read.
#pragma once
#include "gpx/gpx_reader.h"

#include <string>
#include <vector>

namespace zarn::test {

struct GpxCollected : GpxSink {
    struct Path {
        GpxPathInfo info;
        std::vector<std::vector<GpxPoint>> segments;   // routes: one
        std::vector<GpxSegmentInfo> segment_info;
    };
    std::vector<GpxPoint> waypoints;
    std::vector<Path> routes, tracks;

    bool Waypoint(const GpxPoint &p) override { waypoints.push_back(p); return true; }
    bool RouteBegin(const GpxPathInfo &i) override
    {
        routes.push_back({i, {{}}, {}});
        return true;
    }
    bool RoutePoint(const GpxPoint &p) override { routes.back().segments.back().push_back(p); return true; }
    bool TrackBegin(const GpxPathInfo &i) override
    {
        tracks.push_back({i, {}, {}});
        return true;
    }
    bool SegmentBegin() override { tracks.back().segments.emplace_back(); return true; }
    bool TrackPoint(const GpxPoint &p) override { tracks.back().segments.back().push_back(p); return true; }
    bool SegmentEnd(const GpxSegmentInfo &s) override { tracks.back().segment_info.push_back(s); return true; }
};

}  // namespace zarn::test
