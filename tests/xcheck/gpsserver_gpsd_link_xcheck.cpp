// zarn-gpsserver's link to gpsd, against gpsd stand-ins of the test's own on the loopback: a
// host that drops the connection packets (a listening socket whose queue is full) never
// holds up the clients' replies, and a fix that gpsd stops renewing (the receiver fell
// silent, gpsd still up) is served as no fix once older than --max-age.
#include "tests/testutil/gpsserver_support.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>
#include <string>

using namespace zarn::test;

namespace {

// A listening socket on 127.0.0.1 with the given backlog; its port in *port.
int listener(int backlog, int *port)
{
    const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (s < 0 || ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
        ::listen(s, backlog) != 0 || ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        if (s >= 0) ::close(s);
        return -1;
    }
    *port = ntohs(a.sin_port);
    return s;
}

const char kTpv[] =
    "{\"class\":\"TPV\",\"device\":\"/dev/ttyUSB0\",\"mode\":3,\"time\":\"2026-12-18T10:00:%02d.000Z\","
    "\"lat\":45.500000000,\"lon\":-122.650000000,\"altMSL\":61.000,\"speed\":5.144}\n";

std::string tpv(int second)
{
    char buf[512];
    std::snprintf(buf, sizeof buf, kTpv, second);
    return buf;
}

}  // namespace

TEST(GpsServerGpsdLink, AHostThatDropsPacketsNeverDelaysTheReplies)
{
    // Backlog 0 with one connection queued: the kernel drops every further SYN, as a host
    // behind a dropping firewall does, so the server's connects hang unanswered.
    int port = 0;
    const int blackhole = listener(0, &port);
    ASSERT_GE(blackhole, 0);
    const int filler = ConnectLoopback(port);
    ASSERT_GE(filler, 0);

    TempDir tmp;
    Child server;
    const int served = StartGpsServer(server, {"--gpsd", "127.0.0.1:" + std::to_string(port)},
                                      tmp.file("server.log"));
    ASSERT_GT(served, 0) << read_file(tmp.file("server.log"));
    const int fd = ConnectLoopback(served);
    ASSERT_GE(fd, 0);
    // Over several connection attempts (and their timeouts) every request is answered at once.
    double slowest = 0;
    int answered = 0;
    for (const double end = Now() + 7.0; Now() < end;) {
        const double t0 = Now();
        const std::string line = Ask(fd, "SPDAVM", 5.0);
        slowest = std::max(slowest, Now() - t0);
        ASSERT_EQ(line, "GPSD,S=0,P=?,D=?,A=?,V=?,M=?\r\n");
        ++answered;
        ::poll(nullptr, 0, 50);   // a client's request rate, not a wait for the server
    }
    // A blocking connect would hold every reply for its whole wait (2 s and more); a busy
    // machine may take a moment, never that long.
    EXPECT_LT(slowest, 1.5) << "a reply took " << slowest << " s while gpsd's host dropped packets\n"
                            << read_file(tmp.file("server.log"));
    EXPECT_NE(read_file(tmp.file("server.log")).find("timed out"), std::string::npos)
        << "the connection attempts never reached their timeout";
    ::close(fd);
    ::close(filler);
    ::close(blackhole);
}

TEST(GpsServerGpsdLink, AFixGpsdStopsRenewingIsServedAsNoFixAfterTheMaximumAge)
{
    int port = 0;
    const int gpsd = listener(4, &port);
    ASSERT_GE(gpsd, 0);
    TempDir tmp;
    Child server;
    const int served = StartGpsServer(
        server, {"--gpsd", "127.0.0.1:" + std::to_string(port), "--max-age", "2"},
        tmp.file("server.log"));
    ASSERT_GT(served, 0) << read_file(tmp.file("server.log"));

    pollfd p{gpsd, POLLIN, 0};
    ASSERT_EQ(::poll(&p, 1, 10000), 1) << "the server does not connect to gpsd";
    const int conn = ::accept4(gpsd, nullptr, nullptr, SOCK_CLOEXEC);
    ASSERT_GE(conn, 0);
    ASSERT_EQ(ReadLine(conn, 5.0), "?WATCH={\"enable\":true,\"json\":true}\n");

    const int fd = ConnectLoopback(served);
    ASSERT_GE(fd, 0);
    const std::string live = "GPSD,S=1,P=45.500000 -122.650000,D=12/18/2026 10:00:00,A=61.0,V=10.0,M=3\r\n";
    const std::string first = tpv(0);
    ASSERT_EQ(::send(conn, first.data(), first.size(), MSG_NOSIGNAL), ssize_t(first.size()));
    std::string line;
    for (const double end = Now() + 5.0; Now() < end && line != live;) line = Ask(fd, "SPDAVM");
    ASSERT_EQ(line, live);
    const double fresh = Now();

    // gpsd repeats the same fix: that is no news, and it ages all the same.
    const std::string stale = "GPSD,S=1,P=?,D=?,A=?,V=?,M=1\r\n";
    while (line == live && Now() - fresh < 6.0) {
        (void)!::send(conn, first.data(), first.size(), MSG_NOSIGNAL);
        line = Ask(fd, "SPDAVM");
        ::poll(nullptr, 0, 100);
    }
    const double aged = Now() - fresh;
    EXPECT_EQ(line, stale);
    EXPECT_GT(aged, 1.8) << "served as no fix before it was 2 s old";
    EXPECT_LT(aged, 3.5) << "still served as live " << aged << " s after it was renewed";

    // A fix of a new moment is live again.
    const std::string next = tpv(5);
    ASSERT_EQ(::send(conn, next.data(), next.size(), MSG_NOSIGNAL), ssize_t(next.size()));
    for (const double end = Now() + 5.0; Now() < end && line.find("M=3") == std::string::npos;)
        line = Ask(fd, "SPDAVM");
    EXPECT_EQ(line, "GPSD,S=1,P=45.500000 -122.650000,D=12/18/2026 10:00:05,A=61.0,V=10.0,M=3\r\n");
    ::close(fd);
    ::close(conn);
    ::close(gpsd);
}

// A receiver's NMEA capture replayed by the server itself: its fixless start is served as no
// fix, then the positions are gpsd's own decode of the same sentences.
TEST(GpsServerReplay, PlaysAnNmeaCaptureAsGpsdDecodesIt)
{
    const std::string name = "nmea/nl551e.log";
    ZARN_REQUIRE_DATA(name);
    std::vector<Tpv> tpvs = read_tpvs(data_path(name + ".chk"));
    ASSERT_FALSE(tpvs.empty());
    TempDir tmp;
    Child server;
    // Five times faster: about 3 s of the capture's start without a fix.
    const int port = StartGpsServer(server, {"--replay", data_path(name), "--speed", "5"},
                                    tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    const int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    std::string first = Ask(fd, "SPDAVM");
    EXPECT_EQ(first.rfind("GPSD,S=1,P=?,", 0), 0u) << first;
    EXPECT_NE(first.find(",M=1"), std::string::npos) << first;
    int positions = 0;
    for (const double end = Now() + 8.0; Now() < end;) {
        const std::string line = Ask(fd, "SPDAVM");
        ASSERT_FALSE(line.empty());
        double lat = 0, lon = 0;
        if (std::sscanf(line.c_str(), "GPSD,S=%*d,P=%lf %lf", &lat, &lon) != 2) continue;
        bool gpsd_has_it = false;
        for (const Tpv &t : tpvs)
            gpsd_has_it = gpsd_has_it || (t.lat && t.lon && std::fabs(*t.lat - lat) < 1e-6 &&
                                          std::fabs(*t.lon - lon) < 1e-6);
        EXPECT_TRUE(gpsd_has_it) << line;
        ++positions;
        ::poll(nullptr, 0, 20);
    }
    EXPECT_GT(positions, 0) << read_file(tmp.file("server.log"));
    ::close(fd);
}
