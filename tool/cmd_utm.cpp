// zarn-tool utm: UTM/UPS conversion of positions read from standard input, one per line.
// Latitudes and longitudes are WGS 84, as the viewer's are; with --datum the grid is that
// datum's: its shift is applied before projecting and taken off after the inverse.
#include "geo/datum.h"
#include "geo/datum_shift.h"
#include "base/text_scanner.h"
#include "geo/utm.h"
#include "tool/tool_command.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> split_words(const std::string &line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

bool bad_line(const char *sub, long number, const std::string &line, const char *expected)
{
    std::fprintf(stderr, "zarn-tool utm %s: line %ld: expected %s, got '%s'\n", sub, number,
                 expected, line.c_str());
    return false;
}

bool forward_line(const DatumGrid &grid, const std::vector<std::string> &w, long number, const std::string &line)
{
    double lat, lon;
    if (w.size() != 2 || !ParseWholeDouble(w[0].c_str(), &lat) ||
        !ParseWholeDouble(w[1].c_str(), &lon))
        return bad_line("fwd", number, line, "LAT LON in decimal degrees");
    if (lat < -90 || lat > 90 || lon < -180 || lon > 180)
        return bad_line("fwd", number, line, "-90 <= LAT <= 90 and -180 <= LON <= 180");
    char zone[kUtmZoneTextSize];
    double easting, northing;
    Wgs84ToUtm(grid, lat, lon, zone, sizeof zone, &easting, &northing);
    std::printf("%s %.3f %.3f\n", zone, easting, northing);
    return true;
}

// A band letter that may follow the zone number: C..X without I and O on zones 1..60,
// A, B, Y or Z on the polar grid (zone 0).
bool valid_band(int zone, char letter)
{
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (zone == 0)
        return c == 'A' || c == 'B' || c == 'Y' || c == 'Z';
    return c >= 'C' && c <= 'X' && c != 'I' && c != 'O';
}

bool inverse_line(const DatumGrid &grid, const std::vector<std::string> &w, long number, const std::string &line)
{
    static const char expected[] = "ZONE [BAND] EASTING NORTHING (zone 0..60)";
    // The zone as "18", "18T" or "18 T".
    std::string zone_text;
    std::size_t next = 1;
    if (w.size() == 4) {
        zone_text = w[0] + " " + w[1];
        next = 2;
    } else if (w.size() == 3) {
        zone_text = w[0];
    } else {
        return bad_line("inv", number, line, expected);
    }
    std::size_t digits = 0;
    while (digits < w[0].size() && std::isdigit(static_cast<unsigned char>(w[0][digits])))
        ++digits;
    int zone = -1;
    if (digits == 0 || digits > 2 || !ParseWholeInt(w[0].substr(0, digits).c_str(), &zone) ||
        zone > 60)
        return bad_line("inv", number, line, expected);
    const std::string band = w.size() == 4 ? w[1] : w[0].substr(digits);
    if (band.size() > 1 || (band.size() == 1 && !valid_band(zone, band[0])) ||
        (w.size() == 4 && digits != w[0].size()))
        return bad_line("inv", number, line, expected);
    double easting, northing;
    if (!ParseWholeDouble(w[next].c_str(), &easting) ||
        !ParseWholeDouble(w[next + 1].c_str(), &northing))
        return bad_line("inv", number, line, expected);
    double lat, lon;
    UtmTextToWgs84(grid, zone_text.c_str(), w[next].c_str(), w[next + 1].c_str(), &lat, &lon);
    std::printf("%.9f %.9f\n", lat, lon);
    return true;
}

int usage_error(const char *what)
{
    std::fprintf(stderr, "zarn-tool utm: %s\nusage: zarn-tool utm fwd|inv [--datum N]\n", what);
    return 1;
}

int cmd_utm(int argc, char **argv)
{
    const char *sub = nullptr;
    int datum = kDatumWgs84;
    for (int i = 0; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--datum")) {
            datum = -1;
            if (i + 1 >= argc || !ParseWholeInt(argv[i + 1], &datum) || datum < 0 ||
                datum >= kDatumCount)
                return usage_error("--datum needs a datum index 0..101");
            ++i;
        } else if (!sub && (!std::strcmp(argv[i], "fwd") || !std::strcmp(argv[i], "inv"))) {
            sub = argv[i];
        } else {
            std::string what = std::string("unexpected argument '") + argv[i] + "'";
            return usage_error(what.c_str());
        }
    }
    if (!sub)
        return usage_error("fwd or inv expected");
    const bool forward = !std::strcmp(sub, "fwd");
    const DatumGrid grid = DatumGridOfDatum(datum);
    std::string line;
    for (long number = 1; std::getline(std::cin, line); ++number) {
        const auto words = split_words(line);
        if (words.empty())
            continue;
        if (!(forward ? forward_line(grid, words, number, line) : inverse_line(grid, words, number, line)))
            return 1;
    }
    return 0;
}

}  // namespace

ZARN_TOOL_COMMAND("utm",
                  "utm fwd [--datum N]   lines \"LAT LON\" (WGS 84) on stdin -> \"ZONE EASTING NORTHING\" on datum N\n"
                  "utm inv [--datum N]   lines \"ZONE [BAND] EASTING NORTHING\" on datum N on stdin -> \"LAT LON\" (WGS 84)",
                  cmd_utm);
