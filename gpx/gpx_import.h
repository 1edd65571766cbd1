// A GPX file turned into what this program keeps: routes (with the route file's limits),
// stamps and drawn lines (the objects), and track log sections (one per track segment),
// streamed to a track log as they are read. Nothing is kept or written unless the whole file
// reads. Core: no X here.
#pragma once
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "gpx/gpx_reader.h"
#include "objects/object_list.h"
#include "objects/waypoint.h"

// What a file held, counted as `gpx info` prints it.
struct GpxCounts {
    long long waypoints = 0, routes = 0, route_points = 0, tracks = 0, segments = 0,
              track_points = 0;
    bool has_bounds = false;
    double min_lat = 0, min_lon = 0, max_lat = 0, max_lon = 0;
    void Add(const GpxPoint &p);
};

// Counts everything, keeps nothing: for `gpx info` and files of any size.
class GpxCountingSink : public GpxSink {
public:
    GpxCounts counts;
    bool Waypoint(const GpxPoint &p) override;
    bool RouteBegin(const GpxPathInfo &) override;
    bool RoutePoint(const GpxPoint &p) override;
    bool TrackBegin(const GpxPathInfo &) override;
    bool SegmentBegin() override;
    bool TrackPoint(const GpxPoint &p) override;
};

// The lines `gpx info` prints: the counts, then the bounds (or "bounds none").
std::string GpxCountsText(const GpxCounts &c);

struct ImportedRoute {
    std::string name;
    std::string header;   // the route file's header line with its line end, or empty for new
    std::vector<::Waypoint> waypoints;
};

struct ImportedStamp {
    double lat = 0, lon = 0;
    int stamp = 0;
    std::string name;
};

// Memory bounds for what is held until the import is complete (tracks are streamed).
inline constexpr long long kGpxMaxRoutes = 200;
inline constexpr long long kGpxMaxObjectPoints = 1000000;   // stamps and line points together

class GpxImportSink : public GpxSink {
public:
    // `track_out`, when set, takes the track log's bytes in pieces as they are made; null when
    // tracks are only counted. `now` dates a section whose points carry no time.
    GpxImportSink(std::function<bool(std::string_view)> track_out, std::time_t now);

    GpxCounts counts;
    std::vector<ImportedRoute> routes;
    std::vector<ImportedStamp> stamps;
    std::vector<std::vector<ObjectPoint>> lines;   // in file order
    long long sections = 0;                        // track log sections written
    // Each track segment becomes a line of `lines` too (for showing tracks on the map).
    bool tracks_as_lines = false;

    bool Waypoint(const GpxPoint &p) override;
    bool RouteBegin(const GpxPathInfo &info) override;
    bool RoutePoint(const GpxPoint &p) override;
    bool TrackBegin(const GpxPathInfo &info) override;
    bool SegmentBegin() override;
    bool TrackPoint(const GpxPoint &p) override;
    bool SegmentEnd(const GpxSegmentInfo &info) override;
    bool TrackEnd() override;

private:
    bool object_room();
    bool write(std::string_view bytes);
    bool section_header(const GpxPoint *first);

    std::function<bool(std::string_view)> track_out_;
    std::time_t now_;
    long long object_points_ = 0;
    bool in_line_ = false;
    std::string start_line_;      // ours, for the track's first segment
    bool segment_open_ = false;   // header not written yet
    bool header_written_ = false;
    bool own_section_ = false;
    bool has_last_time_ = false;
    int64_t last_time_ = 0;
    int64_t header_time_ = 0;
    std::string line_;
};

// Route file name for a route name: the characters a file name can safely hold, never a
// path, never hidden; "route" for an empty name. Without the ".zrou" ending.
std::string RouteFileStem(std::string_view route_name);

// The record fields a track point becomes (status, speed in knots, altitude, date and time).
std::string TrackLogLineForPoint(const GpxPoint &p);

// Reads `gpx_path` and writes what was asked for; every output is written completely or not
// at all (route files are never overwritten; a track log or object file that exists is
// appended to). `report` gets one line per file written.
struct GpxImportFiles {
    std::string routes_dir;     // empty: routes not written
    std::string tracks_path;    // empty: tracks not written
    std::string objects_path;   // empty: waypoints and lines not written
};
GpxResult ImportGpxFiles(const std::string &gpx_path, const GpxImportFiles &files, std::time_t now,
                         GpxCounts &counts, std::vector<std::string> &written);
