// zarn-tool geod inv: geodesic distance in metres and initial course on WGS 84, from the
// four numbers on the command line or from each line of standard input.
#include "geo/geodesic.h"
#include "base/text_scanner.h"
#include "tool/tool_command.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int usage_error(const char *what)
{
    std::fprintf(stderr, "zarn-tool geod: %s\nusage: zarn-tool geod inv [LAT1 LON1 LAT2 LON2]\n",
                 what);
    return 1;
}

// Four decimal-degree numbers with latitudes within +-90; false otherwise.
bool parse_positions(const std::vector<std::string> &w, double v[4])
{
    if (w.size() != 4) return false;
    for (int i = 0; i < 4; ++i)
        if (!ParseWholeDouble(w[i].c_str(), &v[i])) return false;
    return v[0] >= -90 && v[0] <= 90 && v[2] >= -90 && v[2] <= 90;
}

void print_leg(const double v[4])
{
    const GeodesicLeg leg = GeodesicInverse(v[0], v[1], v[2], v[3]);
    std::printf("%.3f %.9f\n", leg.metres, leg.course);
}

int cmd_geod(int argc, char **argv)
{
    if (argc < 1 || std::strcmp(argv[0], "inv") != 0) return usage_error("inv expected");
    double v[4];
    if (argc > 1) {
        const std::vector<std::string> words(argv + 1, argv + argc);
        if (!parse_positions(words, v))
            return usage_error("expected LAT1 LON1 LAT2 LON2 in decimal degrees");
        print_leg(v);
        return 0;
    }
    std::string line;
    for (long number = 1; std::getline(std::cin, line); ++number) {
        std::istringstream in(line);
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        if (words.empty()) continue;
        if (!parse_positions(words, v)) {
            std::fprintf(stderr, "zarn-tool geod inv: line %ld: expected LAT1 LON1 LAT2 LON2, got '%s'\n",
                         number, line.c_str());
            return 1;
        }
        print_leg(v);
    }
    return 0;
}

}  // namespace

ZARN_TOOL_COMMAND("geod",
                  "geod inv [LAT1 LON1 LAT2 LON2]   geodesic on WGS 84 -> \"METRES COURSE\" (lines on stdin without arguments)",
                  cmd_geod);
