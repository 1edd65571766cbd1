// Reading gpsd's AIS reports.
#include "tests/testutil/ais_chk.h"

#include "tests/testutil/testutil.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

namespace zarn::test {

std::optional<std::string> JsonString(const std::string &line, const char *key)
{
    const std::string quoted = std::string("\"") + key + "\":\"";
    const std::size_t at = line.find(quoted);
    if (at == std::string::npos)
        return std::nullopt;
    std::string out;
    for (std::size_t i = at + quoted.size(); i < line.size(); ++i) {
        char c = line[i];
        if (c == '"')
            return out;
        if (c == '\\' && i + 1 < line.size()) {
            c = line[++i];
            if (c == 'u' && i + 4 < line.size()) {
                out += static_cast<char>(std::strtol(line.substr(i + 1, 4).c_str(), nullptr, 16));
                i += 4;
                continue;
            }
            out += c == 'n' ? '\n' : c == 't' ? '\t' : c;
            continue;
        }
        out += c;
    }
    return std::nullopt;
}

std::optional<long> JsonInt(const std::string &line, const char *key)
{
    const std::string quoted = std::string("\"") + key + "\":";
    const std::size_t at = line.find(quoted);
    if (at == std::string::npos)
        return std::nullopt;
    const char *start = line.c_str() + at + quoted.size();
    char *end = nullptr;
    const long v = std::strtol(start, &end, 10);
    if (end == start)
        return std::nullopt;
    return v;
}

std::vector<GpsdAis> ReadGpsdAis(const std::string &path)
{
    std::vector<GpsdAis> out;
    std::istringstream in(read_file(path));
    std::string line, sentence;
    while (std::getline(in, line)) {
        if (!line.empty() && line[0] == '!') {
            sentence = line;
            continue;
        }
        if (line.find("\"class\":\"AIS\"") == std::string::npos)
            continue;
        GpsdAis r;
        r.type = static_cast<int>(JsonInt(line, "type").value_or(0));
        r.mmsi = static_cast<std::uint32_t>(JsonInt(line, "mmsi").value_or(0));
        r.lat = JsonInt(line, "lat");
        r.lon = JsonInt(line, "lon");
        r.speed = JsonInt(line, "speed");
        r.course = JsonInt(line, "course");
        r.heading = JsonInt(line, "heading");
        r.name = JsonString(line, r.type == 21 ? "name" : "shipname");
        r.callsign = JsonString(line, "callsign");
        r.sentence = sentence;
        out.push_back(r);
    }
    return out;
}

std::map<std::uint32_t, ExpectedTarget> ExpectedTargets(const std::vector<GpsdAis> &reports)
{
    std::map<std::uint32_t, ExpectedTarget> out;
    for (const GpsdAis &r : reports) {
        const bool position_report = r.type == 1 || r.type == 2 || r.type == 3 || r.type == 18 || r.type == 19;
        const bool kept = position_report || r.type == 4 || r.type == 5 || r.type == 21 || r.type == 24;
        if (!kept)
            continue;
        ExpectedTarget &t = out[r.mmsi];
        t.mmsi = r.mmsi;
        if (r.lat && r.lon && *r.lat != 91L * 600000 && *r.lon != 181L * 600000 &&
            std::labs(*r.lat) <= 90L * 600000 && std::labs(*r.lon) <= 180L * 600000) {
            t.has_position = true;
            t.lat = static_cast<double>(*r.lat) / 600000.0;
            t.lon = static_cast<double>(*r.lon) / 600000.0;
        }
        if (position_report) {
            t.has_motion = true;
            t.sog = r.speed && *r.speed != 1023 ? static_cast<double>(*r.speed) / 10.0 : NAN;
            t.cog = r.course && *r.course < 3600 ? static_cast<double>(*r.course) / 10.0 : NAN;
        }
        if (r.name && (r.type == 5 || r.type == 19 || r.type == 21 || r.type == 24))
            t.name = *r.name;
    }
    return out;
}

}  // namespace zarn::test
