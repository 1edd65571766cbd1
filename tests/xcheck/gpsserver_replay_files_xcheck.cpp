// zarn-gpsserver --replay on the files a user really has: a receiver capture that begins
// mid-sentence or after binary noise, and a track log whose time jumps by years (a GPS week
// rollover), replayed faster and looped.
#include "tests/testutil/gpsserver_support.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <unistd.h>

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

// Replies until one holds `text` or `limit` seconds passed; the replies seen, in order.
std::vector<std::string> replies_until(int port, const std::string &text, double limit)
{
    std::vector<std::string> out;
    const int fd = ConnectLoopback(port);
    const double end = Now() + limit;
    while (fd >= 0 && Now() < end) {
        const std::string r = Ask(fd, "SPDAVM\r\n");
        if (r.empty()) break;
        if (out.empty() || out.back() != r) out.push_back(r);
        if (r.find(text) != std::string::npos) break;
        usleep(2000);
    }
    if (fd >= 0) close(fd);
    return out;
}

TEST(GpsServerReplayFiles, CaptureStartingMidSentenceOrAfterNoiseIsReplayed)
{
    const std::string fixes = sentence("GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W") +
                              sentence("GPRMC,123520,A,4807.138,N,01131.000,E,022.4,084.4,230394,003.1,W");
    std::string noise;
    for (int i = 0; i < 4000; ++i) noise += static_cast<char>((i * 37 + 11) % 256 == '\n' ? 'x' : (i * 37 + 11) % 256);
    const std::pair<const char *, std::string> files[] = {
        {"mid-sentence", "4.4,A*64\r\n" + fixes},
        {"after binary", noise + "\r\n" + fixes},
    };
    for (const auto &[name, bytes] : files) {
        SCOPED_TRACE(name);
        TempDir tmp;
        write_file(tmp.file("capture.nmea"), bytes);
        Child server;
        const int port = StartGpsServer(server, {"--replay", tmp.file("capture.nmea"), "--speed", "10"},
                                        tmp.file("server.log"));
        ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
        const auto seen = replies_until(port, "P=48.117300 11.516667", 10.0);
        ASSERT_FALSE(seen.empty());
        EXPECT_NE(seen.back().find("P=48.117300 11.516667"), std::string::npos) << seen.back();
    }
}

TEST(GpsServerReplayFiles, AJumpInTimeIsShortenedAndTheLogLoops)
{
    // Three fixes in 2006, then three in 2025: the jump would hold the last 2006 fix for a
    // year at --speed 20.
    const std::string log =
        "zarnlog 1.0 Sat Jan  1 12:00:00 2006\n"
        "1 45.500000 -122.650000 0.4 61 1/1/2006 12:00:01\n"
        "1 45.500100 -122.650000 0.4 61 1/1/2006 12:00:02\n"
        "1 45.500200 -122.650000 0.4 61 1/1/2006 12:00:03\n"
        "1 45.600000 -122.650000 0.4 61 8/16/2025 12:00:01\n"
        "1 45.600100 -122.650000 0.4 61 8/16/2025 12:00:02\n"
        "1 45.600200 -122.650000 0.4 61 8/16/2025 12:00:03\n"
        "end Sat Aug 16 12:00:03 2025\n";
    TempDir tmp;
    write_file(tmp.file("jump.zlog"), log);
    Child server;
    const int port = StartGpsServer(server, {"--replay", tmp.file("jump.zlog"), "--speed", "20", "--loop"},
                                    tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    auto seen = replies_until(port, "P=45.600200 ", 10.0);
    ASSERT_FALSE(seen.empty());
    ASSERT_NE(seen.back().find("P=45.600200 "), std::string::npos) << "the replay stays before the jump: " << seen.back();
    // And the loop starts again at the first fix.
    seen = replies_until(port, "P=45.500000 ", 10.0);
    ASSERT_FALSE(seen.empty());
    EXPECT_NE(seen.back().find("P=45.500000 "), std::string::npos) << "no second lap: " << seen.back();
}

}  // namespace
