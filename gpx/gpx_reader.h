// The streaming GPX reader: GPX 1.0 and 1.1 through expat, handing each waypoint, route point
// and track point to a sink as it is read, so a file of any size needs no more memory than one
// point. Elements and extensions it does not know are skipped. A document type with entity
// declarations is refused (no entity is ever expanded or fetched), and the parser's own memory
// is capped. Core: no X here.
#pragma once
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "gpx/gpx_types.h"

// What the reader hands out, in file order. A callback returning false stops the read; the
// read then fails with the message the sink set in `refusal` (the reader adds file and line).
class GpxSink {
public:
    virtual ~GpxSink() = default;
    virtual bool Waypoint(const GpxPoint &) { return true; }
    // A route's or track's own fields come first (its points follow them in both versions).
    virtual bool RouteBegin(const GpxPathInfo &) { return true; }
    virtual bool RoutePoint(const GpxPoint &) { return true; }
    virtual bool RouteEnd() { return true; }
    virtual bool TrackBegin(const GpxPathInfo &) { return true; }
    virtual bool SegmentBegin() { return true; }
    virtual bool TrackPoint(const GpxPoint &) { return true; }
    virtual bool SegmentEnd(const GpxSegmentInfo &) { return true; }
    virtual bool TrackEnd() { return true; }
    std::string refusal;
};

// Limits that keep a hostile file from taking the machine.
inline constexpr std::size_t kGpxMaxText = std::size_t{64} * 1024;              // one element's text
inline constexpr std::size_t kGpxMaxParserMemory = 32u << 20;      // expat's own allocations

// Reads a whole document from `bytes` or from an open file (not owned); `name` is the file
// name the messages give. Fails on anything that is not well-formed GPX: "NAME, line N: why".
GpxResult ReadGpx(std::string_view bytes, const std::string &name, GpxSink &sink);
GpxResult ReadGpxStream(std::FILE *in, const std::string &name, GpxSink &sink);
GpxResult ReadGpxFile(const std::string &path, GpxSink &sink);
// From any source: `read` fills up to n bytes and returns how many (0 at the end, -1 on error).
GpxResult ReadGpxPull(const std::function<long(char *, std::size_t)> &read, const std::string &name,
                      GpxSink &sink);
