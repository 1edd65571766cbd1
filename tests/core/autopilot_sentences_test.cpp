// The autopilot's sentences: every field of RMB, APB, XTE and BOD against hand values, the
// checksums against a published sentence, and the sentences through gpsd's own decoder.
#include "autopilot/autopilot_link.h"
#include "autopilot/nmea_out.h"

#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct Case {
    const char *what;
    ActiveLeg leg;
    bool valid;
    std::vector<std::string> sentences;
};

ActiveLeg leg(NavPosition from, NavPosition to, std::string from_name, std::string to_name, int number, double xte_m,
              double distance_m, double bearing, double vmg_mps, bool within, bool past)
{
    ActiveLeg l;
    l.active = true;
    l.from = from;
    l.to = to;
    l.from_name = std::move(from_name);
    l.to_name = std::move(to_name);
    l.to_number = number;
    l.figures.xte_m = xte_m;
    l.figures.distance_m = distance_m;
    l.figures.bearing = bearing;
    l.figures.vmg_mps = vmg_mps;
    l.within_radius = within;
    l.past_perpendicular = past;
    return l;
}

std::vector<std::string> lines(const std::string &s)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < s.size()) {
        const std::size_t end = s.find("\r\n", at);
        if (end == std::string::npos) {
            out.push_back(s.substr(at) + "<no CR LF>");
            break;
        }
        out.push_back(s.substr(at, end - at));
        at = end + 2;
    }
    return out;
}

const std::vector<Case> &cases()
{
    static const std::vector<Case> c = {
        {"left of a leg due north, closing at 6 kn",
         leg({37.0, -76.3}, {37.1, -76.3}, "START", "WP2", 2, -1234.0, 9260.0, 12.34, 6.0 * 1852 / 3600, false, false),
         true,
         {"$ECRMB,A,0.67,R,START,WP2,3706.00,N,07618.00,W,5.0,12.3,6.0,V,A*0B",
          "$ECAPB,A,A,0.67,R,N,V,V,0.0,T,WP2,12.3,T,12.3,T,A*74", "$ECXTE,A,A,0.67,R,N,A*0D",
          "$ECBOD,0.0,T,,M,WP2,START*0D"}},
        // South and east; far right of the leg (the error held to 9.99 NM), opening, inside
        // the arrival circle and past the perpendicular, without a usable fix; names cleaned
        // of what a field may not hold, the leg's start named by its number.
        {"right of a leg due south, void",
         leg({-36.9, 1.0 / 6000}, {-36.99983333333333, 1.0 / 6000}, "", "Wp 2, buoy*", 1, 50000.0, 185.2, 359.94,
             -2.5 * 1852 / 3600, true, true),
         false,
         {"$ECRMB,V,9.99,L,000,Wp2buoy,3659.99,S,00000.01,E,0.1,359.9,-2.5,A,N*50",
          "$ECAPB,V,V,9.99,L,N,A,A,180.0,T,Wp2buoy,359.9,T,359.9,T,N*45", "$ECXTE,V,V,9.99,L,N,N*14",
          "$ECBOD,180.0,T,,M,Wp2buoy,000*55"}},
    };
    return c;
}

TEST(AutopilotSentences, FieldsAndChecksumsMatchHandValues)
{
    for (const Case &c : cases()) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(lines(AutopilotSentences(c.leg, c.valid)), c.sentences);
    }
    // A published sentence's checksum, and 59.999 minutes carried into the next degree.
    EXPECT_EQ(NmeaChecksum("GPRMB,A,0.66,L,003,004,4917.24,N,12309.57,W,001.3,052.5,000.5,V"), "20");
    ActiveLeg l = cases()[0].leg;
    l.to = {36.9999999, -76.9999999};
    EXPECT_NE(AutopilotSentences(l, true).find(",3700.00,N,07700.00,W,"), std::string::npos);
    EXPECT_EQ(NmeaWaypointId("a-very-long-waypoint-name", 7), "a-very-lon");
}

// gpsd's decoder takes every sentence: a wrong checksum or framing is refused with a warning.
TEST(AutopilotSentences, GpsdecodeTakesEverySentence)
{
    if (!zarn::test::have_program("gpsdecode")) GTEST_SKIP() << "needs gpsdecode (gpsd-clients)";
    zarn::test::TempDir dir;
    std::string all;
    std::vector<std::string> want;
    for (const Case &c : cases()) {
        const std::string s = AutopilotSentences(c.leg, c.valid);
        all += s;
        for (const std::string &l : lines(s)) want.push_back(l);
    }
    zarn::test::write_file(dir.file("ap.nmea"), all);
    const std::string cmd = "gpsdecode -j -D 3 < " + dir.file("ap.nmea") + " 2>&1";
    FILE *p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(out.find("bad checksum"), std::string::npos) << out;
    // What the decoder passes on is each sentence as written (it has no report of its own).
    for (const std::string &s : want) EXPECT_NE(out.find(s), std::string::npos) << s << "\n" << out;
    // A sentence with a wrong checksum is refused, so the check above can fail.
    zarn::test::write_file(dir.file("bad.nmea"), "$ECXTE,A,A,0.67,R,N,A*0C\r\n");
    p = popen(("gpsdecode -j -D 3 < " + dir.file("bad.nmea") + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    out.clear();
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
    pclose(p);
    EXPECT_NE(out.find("bad checksum"), std::string::npos) << out;
}

// The TCP output serves this computer's clients each second's sentences, and drops one that
// went away without disturbing the others.
TEST(AutopilotLink, ServesEveryClientOnTheLoopbackPort)
{
    AutopilotLink link;
    std::string why;
    ASSERT_TRUE(link.Listen(0, why)) << why;
    ASSERT_GT(link.Port(), 0);
    auto client = [&] {
        const int fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in sa{};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(static_cast<uint16_t>(link.Port()));
        sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(connect(fd, reinterpret_cast<sockaddr *>(&sa), sizeof sa), 0);
        return fd;
    };
    const int a = client(), b = client();
    pollfd lp{link.ListenFd(), POLLIN, 0};
    while (link.Clients() < 2 && poll(&lp, 1, 5000) == 1) link.Accept();
    ASSERT_EQ(link.Clients(), 2u);
    const std::string s = AutopilotSentences(cases()[0].leg, true);
    link.Write(s);
    auto read_all = [&](int fd) {
        std::string got;
        pollfd p{fd, POLLIN, 0};
        while (got.size() < s.size() && poll(&p, 1, 5000) == 1) {
            char buf[1024];
            const ssize_t n = read(fd, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        return got;
    };
    EXPECT_EQ(read_all(a), s);
    EXPECT_EQ(read_all(b), s);
    close(a);
    // The first write after the close may still be taken by the kernel; the reset that
    // answers it makes a later one fail.
    for (int i = 0; i < 50 && link.Clients() == 2; ++i) {
        link.Write(s);
        pollfd p{b, POLLIN, 0};
        poll(&p, 1, 100);
        read_all(b);
    }
    EXPECT_EQ(link.Clients(), 1u);
    link.Write(s);
    EXPECT_EQ(read_all(b), s);
    close(b);
}

}  // namespace
