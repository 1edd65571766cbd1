// The true heading through gpsd: a capture whose compass talks HDT, played by gpsfake, reaches
// a client of zarn-gpsserver that asks for H as gpsd decoded it, while a client that does not
// ask is answered as before, without the piece.
#include "tests/testutil/gpsserver_support.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>

using namespace zarn::test;

namespace {

std::string sentence(const std::string &body)
{
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// A boat going east at 6 knots with its bow at 045, from a dual-antenna receiver (GP talker:
// gpsd 3.22 reports GPHDT as an ATT report's "heading" but drops HEHDT and THS).
std::string capture_with_hdt(int epochs)
{
    std::string out;
    char body[128];
    for (int i = 0; i < epochs; ++i) {
        const int s = i % 60, m = i / 60;
        std::snprintf(body, sizeof body, "GPRMC,12%02d%02d.00,A,5400.000,N,01000.%03d,E,6.0,90.0,010624,,,A",
                      m, s, i % 1000);
        out += sentence(body);
        std::snprintf(body, sizeof body, "GPGGA,12%02d%02d.00,5400.000,N,01000.%03d,E,1,08,1.0,5.0,M,40.0,M,,",
                      m, s, i % 1000);
        out += sentence(body);
        out += sentence("GPHDT,45.0,T");
    }
    return out;
}

}  // namespace

TEST(GpsServerHeading, GpsdsHeadingOfHdtReachesAClientThatAsksForIt)
{
    for (const char *p : {"gpsfake", "gpsd"})
        if (!have_program(p)) GTEST_SKIP() << "needs " << p;
    TempDir work;
    const std::string log = work.file("hdt.nmea");
    write_file(log, capture_with_hdt(60));
    ReservedPort gpsd_port;
    Child gpsfake, server;
    ASSERT_TRUE(StartGpsfake(gpsfake, log, gpsd_port.port(), false, work.file("gpsfake.log")))
        << read_file(work.file("gpsfake.log"));
    const int port = StartGpsServer(server, {"--gpsd", "127.0.0.1:" + std::to_string(gpsd_port.port())},
                                    work.file("server.log"), 30.0);
    ASSERT_GT(port, 0) << read_file(work.file("server.log"));

    // A watcher asking for the heading is sent each change: it comes as gpsd decoded it.
    const int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(Ask(fd, "W=1\r\nSPDAVMH\r\n"), "GPSD,W=1\r\n");
    std::string line;
    for (const double end = Now() + 60.0; Now() < end;) {
        line = ReadLine(fd, end - Now());
        if (line.empty() || line.find(",H=45.0\r\n") != std::string::npos) break;
        // Until the first ATT report the piece is there, unknown.
        ASSERT_NE(line.find(",H=?\r\n"), std::string::npos) << line;
    }
    EXPECT_EQ(line.rfind("GPSD,S=", 0), 0u) << line;
    EXPECT_NE(line.find(",H=45.0\r\n"), std::string::npos)
        << line << read_file(work.file("gpsfake.log")) << read_file(work.file("server.log"));
    ::close(fd);

    // The same moment for a client that never asks: today's reply, piece for piece.
    const int old = ConnectLoopback(port);
    ASSERT_GE(old, 0);
    const std::string reply = Ask(old, "SPDAVM");
    EXPECT_EQ(ReplyPieces(reply).size(), 6u) << reply;
    EXPECT_EQ(reply.find("H="), std::string::npos) << reply;
    ::close(old);
}
