#include "autopilot/nmea_out.h"

#include "geo/geodesic.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kMetresPerNm = 1852.0;
constexpr double kKnotMps = 1852.0 / 3600.0;

std::string fixed(double v, int decimals)
{
    char b[48];
    std::snprintf(b, sizeof b, "%.*f", decimals, v);
    return b;
}

// ddmm.mm,N and dddmm.mm,E.
std::string latitude(double lat)
{
    const double a = std::fabs(lat);
    int deg = static_cast<int>(a);
    double min = (a - deg) * 60.0;
    if (std::lround(min * 100) >= 6000) ++deg, min = 0;   // 59.999' prints as the next degree
    char b[32];
    std::snprintf(b, sizeof b, "%02d%05.2f,%c", deg, min, lat < 0 ? 'S' : 'N');
    return b;
}

std::string longitude(double lon)
{
    const double a = std::fabs(lon);
    int deg = static_cast<int>(a);
    double min = (a - deg) * 60.0;
    if (std::lround(min * 100) >= 6000) ++deg, min = 0;
    char b[32];
    std::snprintf(b, sizeof b, "%03d%05.2f,%c", deg, min, lon < 0 ? 'W' : 'E');
    return b;
}

std::string bearing(double deg)
{
    double d = std::fmod(deg, 360.0);
    if (d < 0) d += 360.0;
    if (std::lround(d * 10) >= 3600) d = 0;
    return fixed(d, 1);
}

}  // namespace

std::string NmeaChecksum(std::string_view body)
{
    unsigned char sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char b[3];
    std::snprintf(b, sizeof b, "%02X", sum);
    return b;
}

std::string NmeaSentence(std::string_view body)
{
    std::string s = "$";
    s += body;
    s += '*';
    s += NmeaChecksum(body);
    s += "\r\n";
    return s;
}

std::string NmeaWaypointId(const std::string &name, int number)
{
    std::string id;
    for (char c : name) {
        if (id.size() == 10) break;
        // A field may not hold its delimiters, the sentence's start, the checksum's mark or
        // the reserved characters; spaces are kept out too, as receivers trim them.
        if (c > ' ' && c < 127 && c != ',' && c != '*' && c != '$' && c != '!' && c != '\\' && c != '^' && c != '~')
            id += c;
    }
    if (id.empty()) {
        char b[16];
        std::snprintf(b, sizeof b, "%03d", number < 0 ? 0 : number % 1000);
        id = b;
    }
    return id;
}

std::string AutopilotSentences(const ActiveLeg &leg, bool valid, std::string_view talker)
{
    const NavFigures &f = leg.figures;
    const std::string status = valid ? "A" : "V";
    // Right of the leg: steer left, to port.
    const std::string steer = f.xte_m > 0 ? "L" : "R";
    // Receivers read the cross-track error as at most 9.99 NM.
    const std::string xte = fixed(std::fmin(std::fabs(f.xte_m) / kMetresPerNm, 9.99), 2);
    const std::string origin = NmeaWaypointId(leg.from_name, leg.to_number - 1);
    const std::string dest = NmeaWaypointId(leg.to_name, leg.to_number);
    const std::string arrived = leg.within_radius ? "A" : "V";
    const std::string passed = leg.past_perpendicular ? "A" : "V";
    const double range_nm = std::fmin(f.distance_m / kMetresPerNm, 999.9);
    const double closing_kn = f.vmg_mps / kKnotMps;
    const std::string origin_to_dest = bearing(GeodesicInverse(leg.from.lat, leg.from.lon, leg.to.lat, leg.to.lon).course);
    const std::string to_dest = bearing(f.bearing);
    const std::string mode = valid ? "A" : "N";
    const std::string t(talker);

    std::string out;
    out += NmeaSentence(t + "RMB," + status + "," + xte + "," + steer + "," + origin + "," + dest + "," +
                        latitude(leg.to.lat) + "," + longitude(leg.to.lon) + "," + fixed(range_nm, 1) + "," +
                        to_dest + "," + fixed(closing_kn, 1) + "," + arrived + "," + mode);
    // Heading to steer: the bearing to the destination (no correction for the cross-track).
    out += NmeaSentence(t + "APB," + status + "," + status + "," + xte + "," + steer + ",N," + arrived + "," +
                        passed + "," + origin_to_dest + ",T," + dest + "," + to_dest + ",T," + to_dest + ",T," + mode);
    out += NmeaSentence(t + "XTE," + status + "," + status + "," + xte + "," + steer + ",N," + mode);
    out += NmeaSentence(t + "BOD," + origin_to_dest + ",T,,M," + dest + "," + origin);
    return out;
}
