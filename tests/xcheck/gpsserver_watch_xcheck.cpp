// zarn-gpsserver's watch request: a watching client is sent every fix of a replayed log as it
// comes, in order, and the last one again once a second when nothing new comes; a client in
// the same server that never watches gets only the replies to its requests; "W=0" ends it.
#include "gps/gps_protocol.h"
#include "gps/gps_watch.h"
#include "tests/testutil/gpsserver_support.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace zarn::test;

namespace {

// Four fixes a second apart, then the end of the log.
const char kLog[] =
    "zarnlog 1.0 Sat Jan  1 12:00:00 2000\n"
    "1 45.500000 -122.650000 0.4 61 1/1/2000 12:00:01\n"
    "1 45.500100 -122.650000 0.5 62 1/1/2000 12:00:02\n"
    "2 45.500200 -122.650000 0.6 63 1/1/2000 12:00:03\n"
    "2 45.500300 -122.650000 0.7 64 1/1/2000 12:00:04\n"
    "end Sat Jan  1 12:00:05 2000\n";
const std::vector<std::string> kServed = {
    "GPSD,S=0,P=?,D=?,A=?,V=?,M=?\r\n",   // before the first fix
    "GPSD,S=1,P=45.500000 -122.650000,D=01/01/2000 12:00:01,A=61.0,V=0.4,M=0\r\n",
    "GPSD,S=1,P=45.500100 -122.650000,D=01/01/2000 12:00:02,A=62.0,V=0.5,M=0\r\n",
    "GPSD,S=2,P=45.500200 -122.650000,D=01/01/2000 12:00:03,A=63.0,V=0.6,M=0\r\n",
    "GPSD,S=2,P=45.500300 -122.650000,D=01/01/2000 12:00:04,A=64.0,V=0.7,M=0\r\n",
    "GPSD,S=0,P=?,D=?,A=?,V=?,M=?\r\n",   // the log has ended
};

bool send_text(int fd, const std::string &s)
{
    return send(fd, s.data(), s.size(), MSG_NOSIGNAL) == ssize_t(s.size());
}

TEST(GpsServerWatch, EveryFixComesToTheWatcherAndNothingUnaskedToOthers)
{
    TempDir tmp;
    write_file(tmp.file("log.zlog"), kLog);
    Child server;
    const int port = StartGpsServer(server, {"--replay", tmp.file("log.zlog"), "--speed", "4"}, tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    const int watcher = ConnectLoopback(port), plain = ConnectLoopback(port);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(plain, 0);
    ASSERT_EQ(Ask(plain, "SPDAVM").substr(0, 4), "GPSD");

    // The viewer's first request: the acknowledgement, then the reply to the letters.
    ASSERT_TRUE(send_text(watcher, std::string(kGpsWatchRequest) + std::string(kGpsRequest)));
    ASSERT_EQ(ReadLine(watcher, 5), "GPSD,W=1\r\n");
    // Lines as they come, a line repeated (nothing new within a second) counted once, until
    // the end of the log has been repeated.
    std::vector<std::string> seen;
    int repeats_of_the_end = 0;
    while (repeats_of_the_end < 1) {
        const std::string line = ReadLine(watcher, 5);
        ASSERT_FALSE(line.empty()) << "nothing came after " << seen.size() << " lines";
        if (!seen.empty() && seen.back() == line) {
            repeats_of_the_end += line == kServed.back() && seen.size() > 1;
            continue;
        }
        seen.push_back(line);
        ASSERT_LE(seen.size(), kServed.size());
    }
    // What was current when it asked, then every later fix in order, none left out (the
    // replay had hardly begun, so at least the last four).
    ASSERT_GE(seen.size(), 5u) << testing::PrintToString(seen);
    const std::vector<std::string> tail(kServed.end() - long(seen.size()), kServed.end());
    EXPECT_EQ(seen, tail);

    // The other client was sent nothing it did not ask for: its next line answers its request.
    EXPECT_EQ(Ask(plain, "SPDAVM"), kServed.back());

    // Watching off: acknowledged, and no line comes unasked within the repeat's second.
    ASSERT_TRUE(send_text(watcher, "W=0\r\n"));
    std::string line;
    do line = ReadLine(watcher, 5);
    while (line == kServed.back());
    EXPECT_EQ(line, "GPSD,W=0\r\n");
    EXPECT_EQ(ReadLine(watcher, 1.5 * kGpsWatchRepeatSeconds), "");
    EXPECT_EQ(Ask(watcher, "PM"), "GPSD,P=?,M=?\r\n");
    close(watcher);
    close(plain);
}

}  // namespace
