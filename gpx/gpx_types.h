// What a GPX file carries that this program uses: waypoints, routes of route points, tracks
// of segments of track points. Core: no X here.
#pragma once
#include <cstdint>
#include <string>

// The outcome of a GPX step: ok, or a message for the user (file and line included).
struct GpxResult {
    bool ok = true;
    std::string message;
    static GpxResult Ok() { return {}; }
    static GpxResult Fail(std::string text) { return {false, std::move(text)}; }
};

// Our own extension namespace: the fields GPX has no place for.
inline constexpr char kZarnGpxNamespace[] = "urn:x-kelvor:zarn:gpx:1";
inline constexpr char kGpx10Namespace[] = "http://www.topografix.com/GPX/1/0";
inline constexpr char kGpx11Namespace[] = "http://www.topografix.com/GPX/1/1";

// Any of wpt, rtept and trkpt. The has_ flags say which optional fields were present.
struct GpxPoint {
    double lat = 0.0;
    double lon = 0.0;
    bool has_ele = false;
    double ele = 0.0;              // metres
    bool has_time = false;
    int64_t time = 0;              // UTC seconds since 1970
    double time_fraction = 0.0;    // the part of a second after `time`, [0, 1)
    std::string name, cmt, desc, sym;
    bool has_course = false;
    double course = 0.0;           // degrees true (GPX 1.0, or ours)
    bool has_speed = false;
    double speed = 0.0;            // metres per second (GPX 1.0)
    // Ours, in the extension namespace.
    bool has_knots = false;
    double knots = 0.0;            // a track log's speed as recorded
    bool has_alarm = false;
    double alarm = 0.0;            // a route waypoint's alarm radius
    std::string action;            // a route waypoint's action
    bool has_stamp = false;
    int stamp = 0;                 // a stamp's picture, 0-15
    bool has_status = false;
    int status = 1;                // a track log record's fix status
    std::string date_text, clock_text;   // a track log record's own texts, when not from time
};

// A route or a track, as far as its own fields go.
struct GpxPathInfo {
    std::string name, desc, cmt;
    std::string header;            // ours: the route file's header line, without its line end
    bool is_line = false;          // ours: a track that is a drawn line of the objects
    // Ours: a track that is one track log section carries the section's header line (without
    // its line end) here, ahead of its one segment.
    std::string start_line;
};

// A track segment's own fields (ours: the track log section's end line, which follows its
// records as the segment's extensions follow its points).
struct GpxSegmentInfo {
    std::string end_line;          // "end ..." without its line end, or empty
};
