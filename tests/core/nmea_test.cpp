// NMEA 0183 captures turned into served fixes: the sentence rules on small made-up epochs,
// then every real receiver capture of ../shared/data/nmea against gpsd's own decode of it
// (the .log.chk beside each log): the same positions, modes and speeds at the same times.
#include "gps/nmea.h"

#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <vector>

using namespace zarn::test;

namespace {

// Appends the checksum a receiver would send.
std::string sentence(const std::string &body)
{
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X", sum);
    return "$" + body + tail;
}

std::vector<NmeaFix> epochs_of(const std::vector<std::string> &lines)
{
    NmeaEpochs e;
    std::vector<NmeaFix> out;
    NmeaFix f;
    for (const std::string &l : lines)
        if (e.feed(l + "\r\n", f)) out.push_back(f);
    if (e.finish(f)) out.push_back(f);
    return out;
}

TEST(Nmea, SentencesMakeOneFixPerEpoch)
{
    const std::vector<std::string> lines = {
        "# a comment line of a capture",
        // Cold start: the receiver talks, but has no fix.
        sentence("GPGGA,235958.00,,,,,0,00,99.9,,M,,M,,"),
        sentence("GPGSA,A,1,,,,,,,,,,,,,99.9,99.9,99.9"),
        sentence("GPRMC,235958.00,V,,,,,,,311299,,,N"),
        // The first fix, 3D from the GSA; speed from the RMC.
        sentence("GPGGA,235959.00,3747.0873,S,17518.8938,E,1,08,1.1,59.9,M,23.7,M,,"),
        sentence("GPGSA,A,3,17,28,06,01,30,20,26,13,,,,,1.8,1.1,1.5"),
        sentence("GPRMC,235959.00,A,3747.0873,S,17518.8938,E,0.69,181.39,311299,,,A"),
        // A damaged sentence is skipped; the epoch after it goes on.
        "$GPRMC,000000.00,A,3747.0900,S,17518.8938,E,9.99,181.39,010100,,,A*00",
        // Over midnight, and speed from an old-style VTG without unit letters.
        sentence("GPGGA,000000.00,3747.0875,S,17518.8938,E,2,08,1.1,60.0,M,23.7,M,,"),
        sentence("GPVTG,181.4,161.0,1.5,2.8"),
        sentence("GPRMC,000000.00,A,3747.0875,S,17518.8938,E,,181.39,010100,,,A"),
    };
    const std::vector<NmeaFix> got = epochs_of(lines);
    ASSERT_EQ(got.size(), 3u);

    EXPECT_FALSE(got[0].fix.has_position);
    EXPECT_EQ(got[0].fix.mode, 1);
    EXPECT_EQ(got[0].fix.status, 1);
    EXPECT_TRUE(got[0].has_time);
    EXPECT_EQ(got[0].time, 946684798);   // 1999-12-31 23:59:58 UTC

    EXPECT_TRUE(got[1].fix.has_position);
    EXPECT_NEAR(got[1].fix.lat, -(37 + 47.0873 / 60), 1e-9);
    EXPECT_NEAR(got[1].fix.lon, 175 + 18.8938 / 60, 1e-9);
    EXPECT_EQ(got[1].fix.mode, 3);
    EXPECT_DOUBLE_EQ(got[1].fix.altitude, 59.9);
    EXPECT_DOUBLE_EQ(got[1].fix.speed, 0.69);
    EXPECT_EQ(got[1].time, 946684799);

    EXPECT_NEAR(got[2].fix.lat, -(37 + 47.0875 / 60), 1e-9);
    EXPECT_EQ(got[2].fix.status, 2);      // differential, from the GGA quality
    EXPECT_EQ(got[2].fix.mode, 3);        // the last GSA mode holds
    EXPECT_DOUBLE_EQ(got[2].fix.speed, 1.5);
    EXPECT_EQ(got[2].time, 946684800);    // 2000-01-01 00:00:00 UTC
}

TEST(Nmea, ChecksumsAndShapes)
{
    struct Row {
        std::string line;
        bool valid;
    } rows[] = {
        {sentence("GPRMC,1,V"), true},
        {"$GPRMC,1,V", true},            // no checksum at all
        {"$GPRMC,1,V*00", false},
        {"$GPRMC,1,V*4", false},
        {"GPRMC,1,V", false},
        {"$GP", false},
        {"!AIVDM,1,1,,A,13aEOK?P00PD2wVMdLDRhgvL289?,0*26", true},
    };
    for (const Row &r : rows) EXPECT_EQ(NmeaSentenceValid(r.line), r.valid) << r.line;
}

// A time field out of every range (as a corrupted or hostile stream may send) is no time:
// the fix carries none, and nothing overflows on the way (the sanitizer build checks that).
TEST(Nmea, TimeOfDayOutOfRangeIsNoTime)
{
    struct Row {
        const char *time;
        bool has_time;
        std::time_t seconds;   // of the day, when there is a time
    } rows[] = {
        {"30000000000000", false, 0},
        {"1e300", false, 0},
        {"240000", false, 0},
        {"-00001", false, 0},
        {"235960.5", true, (23 * 3600 + 59 * 60 + 61) % 86400},   // a leap second, rounded
        {"123519", true, 12 * 3600 + 35 * 60 + 19},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.time);
        const auto fixes = epochs_of({sentence(std::string("GPRMC,") + r.time +
                                               ",A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W")});
        ASSERT_EQ(fixes.size(), 1u);
        EXPECT_EQ(fixes[0].has_time, r.has_time);
        if (r.has_time) {
            EXPECT_EQ(fixes[0].time % 86400, r.seconds);
        }
    }
}

// gpsd's TPV reports of a .chk file: for each time of day, its last report.
struct GpsdTpv {
    int mode = 0;
    bool has_position = false;
    double lat = 0, lon = 0;
    bool has_speed = false;
    double speed = 0;   // m/s
};

bool field(const std::string &json, const std::string &key, std::string &out)
{
    const std::string k = "\"" + key + "\":";
    const std::size_t at = json.find(k);
    if (at == std::string::npos) return false;
    std::size_t b = at + k.size(), e = b;
    if (json[b] == '"') e = json.find('"', ++b);
    else e = json.find_first_of(",}", b);
    out = json.substr(b, e - b);
    return true;
}

std::map<int, GpsdTpv> gpsd_tpvs(const std::string &chk)
{
    std::map<int, GpsdTpv> out;
    std::istringstream in(read_file(chk));
    std::string line, v;
    while (std::getline(in, line)) {
        if (line.find("\"class\":\"TPV\"") == std::string::npos || !field(line, "time", v)) continue;
        const std::size_t t = v.find('T');
        int hh = 0, mm = 0;
        double ss = 0;
        if (t == std::string::npos || std::sscanf(v.c_str() + t + 1, "%d:%d:%lf", &hh, &mm, &ss) != 3) continue;
        GpsdTpv tpv;
        if (field(line, "mode", v)) tpv.mode = std::atoi(v.c_str());
        std::string lat, lon;
        if (field(line, "lat", lat) && field(line, "lon", lon)) {
            tpv.has_position = true;
            tpv.lat = std::atof(lat.c_str());
            tpv.lon = std::atof(lon.c_str());
        }
        if (field(line, "speed", v)) {
            tpv.has_speed = true;
            tpv.speed = std::atof(v.c_str());
        }
        out[int((hh * 3600 + mm * 60 + std::lround(ss)) % 86400)] = tpv;
    }
    return out;
}

TEST(Nmea, RealCapturesAgreeWithGpsd)
{
    ZARN_REQUIRE_DATA("nmea");
    int compared = 0;
    for (const std::string &name : regression_logs("nmea")) {
        const std::string log = data_path(name);
        SCOPED_TRACE(name);
        const std::map<int, GpsdTpv> want = gpsd_tpvs(log + ".chk");
        std::istringstream in(read_file(log));
        std::vector<std::string> lines;
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        // The last epoch of each second, as gpsd's last report of it.
        std::map<int, NmeaFix> mine;
        for (const NmeaFix &f : epochs_of(lines))
            if (f.has_time) mine[int(f.time % 86400)] = f;
        for (const auto &[second, f] : mine) {
            const auto it = want.find(second);
            if (it == want.end()) continue;
            const GpsdTpv &g = it->second;
            SCOPED_TRACE(second);
            if (g.mode >= 2 && g.has_position) {
                ASSERT_TRUE(f.fix.has_position);
                EXPECT_NEAR(f.fix.lat, g.lat, 1e-6);
                EXPECT_NEAR(f.fix.lon, g.lon, 1e-6);
                // A fix both ways; gpsd calls a fix with an altitude 3D where the receiver's
                // own GSA may say 2D, and the server passes on what the receiver says.
                EXPECT_GE(f.fix.mode, 2);
                if (g.has_speed && f.fix.has_speed) {
                    EXPECT_NEAR(MetresPerSecondToKnots(g.speed), f.fix.speed, 0.01);
                }
                ++compared;
            } else if (g.mode == 1) {
                EXPECT_FALSE(f.fix.has_position) << "a position where gpsd has no fix";
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 100) << "too few epochs matched gpsd's reports to compare";
}

}  // namespace

namespace {

// The true heading of a capture: HDT, THS only when valid, HDG only with its variation; an
// epoch without one is served the last for a few seconds of the capture's time, then none.
TEST(Nmea, HeadingSentences)
{
    const std::string rmc = "GPRMC,%s,A,5400.000,N,01000.000,E,6.0,90.0,010624,,,A";
    auto epoch = [&](const char *time, const std::string &heading) {
        char body[128];
        std::snprintf(body, sizeof body, rmc.c_str(), time);
        std::vector<std::string> lines{sentence(body)};
        if (!heading.empty()) lines.push_back(sentence(heading));
        return lines;
    };
    struct Case {
        const char *what;
        std::vector<std::string> headings;   // one epoch each, a second apart ("" none)
        std::vector<double> served;          // per epoch, -1 no heading
    } cases[] = {
        {"HDT", {"HEHDT,45.0,T", "GPHDT,271.5,T"}, {45.0, 271.5}},
        {"THS valid", {"GPTHS,46.5,A"}, {46.5}},
        {"THS not valid", {"GPTHS,46.5,V"}, {-1}},
        {"THS estimated", {"GPTHS,46.5,E"}, {-1}},
        {"HDG with variation", {"HCHDG,40.0,1.5,W,3.0,E"}, {41.5}},
        {"HDG past north", {"HCHDG,359.0,,,2.0,E"}, {1.0}},
        {"HDG without variation", {"HCHDG,40.0,0.0,E,,"}, {-1}},
        {"not true", {"HEHDT,45.0,M"}, {-1}},
        {"out of range", {"HEHDT,400.0,T"}, {-1}},
        {"none", {"", ""}, {-1, -1}},
        // Kept for kGpsHeadingMaxAge seconds, then stale.
        {"stale", {"HEHDT,45.0,T", "", "", "", "", ""}, {45.0, 45.0, 45.0, 45.0, -1, -1}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> lines;
        for (size_t i = 0; i < c.headings.size(); ++i) {
            char time[16];
            std::snprintf(time, sizeof time, "1200%02d.00", static_cast<int>(i));
            for (std::string &l : epoch(time, c.headings[i])) lines.push_back(l);
        }
        const std::vector<NmeaFix> fixes = epochs_of(lines);
        ASSERT_EQ(fixes.size(), c.served.size()) << c.what;
        for (size_t i = 0; i < fixes.size(); ++i) {
            EXPECT_EQ(fixes[i].fix.has_heading, c.served[i] >= 0) << c.what << " epoch " << i;
            if (c.served[i] >= 0) EXPECT_NEAR(fixes[i].fix.heading, c.served[i], 1e-9) << c.what;
            EXPECT_EQ(FormatGpsReply(fixes[i].fix, "H").find("H=?") != std::string::npos, c.served[i] < 0)
                << c.what;
        }
    }
}

}  // namespace
