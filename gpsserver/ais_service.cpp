// The GPS server's AIS targets.
#include "gpsserver/ais_service.h"

#include "ais/ais_wire.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

const char kAisUsage[] =
    "  --ais-max-targets N  AIS targets kept, the one heard longest ago dropped (default 4096)\n";

AisService &ServerAis()
{
    static AisService service;
    return service;
}

int AisServerOption(int argc, char **argv, int &i)
{
    if (std::strcmp(argv[i], "--ais-max-targets") != 0)
        return 0;
    if (i + 1 >= argc) {
        std::fprintf(stderr, "zarn-gpsserver: --ais-max-targets needs a value\n");
        return -1;
    }
    char *end = nullptr;
    const long n = std::strtol(argv[++i], &end, 10);
    if (end == argv[i] || *end || n < 1 || n > 1000000) {
        std::fprintf(stderr, "zarn-gpsserver: --ais-max-targets needs a number from 1 to 1000000\n");
        return -1;
    }
    ServerAis().table = AisTargetTable(static_cast<std::size_t>(n));
    return 1;
}

namespace {

void set_position(AisReport &r, int lon, int lat)
{
    r.lon = lon;
    r.lat = lat;
    r.has_position = lat != kAisLatNotAvailable && lon != kAisLonNotAvailable &&
                     std::labs(lat) <= 90L * 600000 && std::labs(lon) <= 180L * 600000;
}

template <class M>
void set_motion(AisReport &r, const M &m)
{
    r.has_motion = true;
    r.speed = static_cast<int>(m.speed);
    r.course = static_cast<int>(m.course);
    r.heading = static_cast<int>(m.heading);
    set_position(r, m.lon, m.lat);
}

template <class M>
void set_dims(AisReport &r, const M &m)
{
    r.to_bow = static_cast<int>(m.to_bow);
    r.to_stern = static_cast<int>(m.to_stern);
    r.to_port = static_cast<int>(m.to_port);
    r.to_starboard = static_cast<int>(m.to_starboard);
}

std::string text(const char *s, std::size_t cap) { return std::string(s, strnlen(s, cap)); }

}  // namespace

bool AisReportFromGpsd(const ais_t &a, AisReport &r)
{
    r = AisReport{};
    r.type = static_cast<int>(a.type);
    r.mmsi = a.mmsi;
    switch (a.type) {
    case 1: case 2: case 3:
        set_motion(r, a.type1);
        r.status = static_cast<int>(a.type1.status);
        r.has_turn = true;
        r.turn = a.type1.turn == AIS_TURN_NOT_AVAILABLE ? kAisTurnNotAvailable : a.type1.turn;
        return true;
    case 4:
        set_position(r, a.type4.lon, a.type4.lat);
        return true;
    case 5:
        r.has_static = true;
        r.callsign = text(a.type5.callsign, sizeof a.type5.callsign);
        r.has_name = true;
        r.name = text(a.type5.shipname, sizeof a.type5.shipname);
        r.shiptype = static_cast<int>(a.type5.shiptype);
        set_dims(r, a.type5);
        r.has_destination = true;
        r.destination = text(a.type5.destination, sizeof a.type5.destination);
        return true;
    case 18:
        set_motion(r, a.type18);
        return true;
    case 19:
        set_motion(r, a.type19);
        r.has_name = true;
        r.name = text(a.type19.shipname, sizeof a.type19.shipname);
        r.has_static = true;
        r.shiptype = static_cast<int>(a.type19.shiptype);
        set_dims(r, a.type19);
        return true;
    case 21:
        r.aid_type = static_cast<int>(a.type21.aid_type);
        r.has_name = true;
        r.name = text(a.type21.name, sizeof a.type21.name);
        set_position(r, a.type21.lon, a.type21.lat);
        r.has_static = true;
        set_dims(r, a.type21);
        return true;
    case 24:
        // gpsd reports a part A with the part B that follows it; a part B alone (no name
        // known) is left out, as the decoder of replayed sentences leaves it out.
        if (a.type24.part == a.type24.part_b)
            return false;
        r.has_name = true;
        r.name = text(a.type24.shipname, sizeof a.type24.shipname);
        if (a.type24.part == a.type24.part_a)
            return true;
        r.has_static = true;
        r.shiptype = static_cast<int>(a.type24.shiptype);
        r.callsign = text(a.type24.callsign, sizeof a.type24.callsign);
        if (a.mmsi / 10000000 != 98)
            set_dims(r, a.type24.dim);
        return true;
    default:
        return false;
    }
}

void AisTakeGpsdReport(std::string &report, double now)
{
    AisService &s = ServerAis();
    s.gpsd_data.set = 0;
    if (gps_unpack(report.data(), &s.gpsd_data) != 0 || !(s.gpsd_data.set & AIS_SET))
        return;
    AisReport r;
    if (!AisReportFromGpsd(s.gpsd_data.ais, r))
        return;
    s.table.apply(r, now);
    ++s.reports;
}

void AisTakeSentence(std::string_view line, double now)
{
    AisService &s = ServerAis();
    AisReport r;
    if (s.decoder.feed(line, now, r)) {
        s.table.apply(r, now);
        ++s.reports;
    }
}

// An "ais" request travels among the fix requests (upper-case letters) marked by its own
// lower-case word.
bool IsAisRequest(const std::string &request) { return request.rfind("ais", 0) == 0; }

std::string AisAnswerRequest(const std::string &request, double now)
{
    return AisAnswer(ServerAis().table, request, now);
}
