// gpsd's AIS reports (class AIS, "scaled":false) from a .log.chk file, and the targets they
// add up to when each report's fields replace the earlier ones: the reference the AIS
// decoder and the GPS server's target table are held against.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zarn::test {

struct GpsdAis {
    int type = 0;
    std::uint32_t mmsi = 0;
    std::optional<long> lat, lon;        // 1/10000 minute, as reported (91/181 degrees included)
    std::optional<long> speed, course, heading;
    std::optional<std::string> name;     // shipname, or name of an aid to navigation
    std::optional<std::string> callsign;
    std::string sentence;                // the sentence that completed it
};

// The AIS reports of a .log.chk, each with the sentence line before it.
std::vector<GpsdAis> ReadGpsdAis(const std::string &path);

// What a client should know of each vessel after all the reports of these types:
// the last position that is available, the last speed and course of a position report
// (NaN where "not available"), the last name.
struct ExpectedTarget {
    std::uint32_t mmsi = 0;
    bool has_position = false;
    double lat = 0, lon = 0;
    bool has_motion = false;
    double sog = 0, cog = 0;   // NaN for "not available"
    std::string name;
};
std::map<std::uint32_t, ExpectedTarget> ExpectedTargets(const std::vector<GpsdAis> &reports);

// A JSON string value of `key` with its escapes undone; nullopt when absent.
std::optional<std::string> JsonString(const std::string &line, const char *key);
std::optional<long> JsonInt(const std::string &line, const char *key);

}  // namespace zarn::test
