// Fuzzes the GPX reader through the import sink (routes with their limits, stamps, a track
// log made in memory). Whatever reads must write as GPX and read back to the same counts.
#include "gpx/gpx_import.h"
#include "gpx/gpx_reader.h"
#include "gpx/gpx_writer.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Writes what it is handed straight on, and counts it as the import sink does.
struct Echo : GpxSink {
    GpxWriter *w;
    GpxCounts counts;
    bool Waypoint(const GpxPoint &p) override { ++counts.waypoints; return w->Waypoint(p); }
    bool RouteBegin(const GpxPathInfo &i) override { ++counts.routes; return w->RouteBegin(i); }
    bool RoutePoint(const GpxPoint &p) override { ++counts.route_points; return w->RoutePoint(p); }
    bool RouteEnd() override { return w->RouteEnd(); }
    bool TrackBegin(const GpxPathInfo &i) override { ++counts.tracks; return w->TrackBegin(i); }
    bool SegmentBegin() override { ++counts.segments; return w->SegmentBegin(); }
    bool TrackPoint(const GpxPoint &p) override { ++counts.track_points; return w->TrackPoint(p); }
    bool SegmentEnd(const GpxSegmentInfo &s) override { return w->SegmentEnd(s); }
    bool TrackEnd() override { return w->TrackEnd(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    std::string log;
    GpxImportSink import([&log](std::string_view b) { log += b; return true; }, 0);
    (void)ReadGpx(bytes, "fuzz.gpx", import);

    std::string out;
    GpxWriter w([&out](std::string_view b) { out += b; return true; });
    Echo echo;
    echo.w = &w;
    if (!ReadGpx(bytes, "fuzz.gpx", echo).ok) return 0;
    if (!w.Finish()) std::abort();
    GpxCountingSink again;
    const GpxResult r = ReadGpx(out, "again.gpx", again);
    if (!r.ok) std::abort();
    const GpxCounts &a = echo.counts, &b = again.counts;
    if (a.waypoints != b.waypoints || a.routes != b.routes || a.route_points != b.route_points ||
        a.tracks != b.tracks || a.segments != b.segments || a.track_points != b.track_points)
        std::abort();
    return 0;
}
