// zarn-gpsserver under abuse: idle clients that would take every place, clients that never
// speak, a process out of descriptors, and logs that are not files. Well-behaved clients
// must go on being served throughout.
#include "tests/testutil/gpsserver_support.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace zarn::test;

namespace {

// Two fixes one second apart: the reply changes once, a second after the start.
const char kTwoFixLog[] =
    "zarnlog 1.0 Sat Jan  1 12:00:00 2000\n"
    "1 45.500000 -122.650000 0.4 61 1/1/2000 12:00:01\n"
    "1 45.500100 -122.650000 0.5 62 1/1/2000 12:00:02\n"
    "end Sat Jan  1 12:00:02 2000\n";

// Whether the server has closed `fd`: a read sees the end within `timeout` seconds.
bool closed_by_server(int fd, double timeout)
{
    const double end = Now() + timeout;
    while (Now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 50) > 0) {
            char b;
            return ::recv(fd, &b, 1, 0) <= 0;
        }
    }
    return false;
}

// Seconds of CPU the process has used (user and system), from /proc.
double cpu_seconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));
    std::string f;
    long utime = 0, stime = 0;
    for (int i = 3; fields >> f; ++i) {
        if (i == 14) utime = std::stol(f);
        if (i == 15) { stime = std::stol(f); break; }
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

class Sockets {
public:
    ~Sockets() { for (int fd : fds) ::close(fd); }
    std::vector<int> fds;
};

}  // namespace

// Every place taken by clients that never speak: a new client is still served, and the one
// silent longest is the one that gave way.
TEST(GpsServerAbuse, FullOfIdleClientsStillServesANewOne)
{
    TempDir tmp;
    write_file(tmp.file("log.zlog"), kTwoFixLog);
    Child server;
    const int port = StartGpsServer(server, {"--replay", tmp.file("log.zlog")}, tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    Sockets idle;
    for (int i = 0; i < 256; ++i) {
        const int fd = ConnectLoopback(port);
        ASSERT_GE(fd, 0) << i;
        idle.fds.push_back(fd);
    }
    // Clients heard at the same moment give way in the order they came. The last one asks
    // (so it is in the set, and heard later than the rest) before the new one comes.
    ASSERT_NE(Ask(idle.fds[255], "P\r\n"), "");
    const int fresh = ConnectLoopback(port);
    ASSERT_GE(fresh, 0);
    Sockets keep;
    keep.fds.push_back(fresh);
    EXPECT_NE(Ask(fresh, "P\r\n").find("GPSD,P="), std::string::npos);
    EXPECT_TRUE(closed_by_server(idle.fds[0], 5.0)) << "the longest idle client gave way";
    EXPECT_NE(Ask(idle.fds[255], "P\r\n"), "") << "a client that spoke stays";
}

// A client that never speaks is closed after the idle time; one that asks stays.
TEST(GpsServerAbuse, SilentClientIsClosedAfterTheIdleTime)
{
    TempDir tmp;
    write_file(tmp.file("log.zlog"), kTwoFixLog);
    Child server;
    const int port = StartGpsServer(server, {"--replay", tmp.file("log.zlog"), "--idle-timeout", "0.5"},
                                    tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    Sockets s;
    s.fds.push_back(ConnectLoopback(port));
    s.fds.push_back(ConnectLoopback(port));
    ASSERT_GE(s.fds[0], 0);
    ASSERT_GE(s.fds[1], 0);
    const double start = Now();
    // The talker asks every 0.1 s (well inside the idle time) until the silent one is closed.
    bool closed = false;
    while (!closed && Now() - start < 5.0) {
        ASSERT_NE(Ask(s.fds[1], "S\r\n"), "") << "the talking client is served";
        closed = closed_by_server(s.fds[0], 0.1);
    }
    EXPECT_TRUE(closed);
    EXPECT_GE(Now() - start, 0.4);
    EXPECT_NE(Ask(s.fds[1], "S\r\n"), "");
    EXPECT_NE(read_file(tmp.file("server.log")).find("silent for"), std::string::npos);
}

// Out of descriptors with connections waiting: the server does not spin on its listener,
// goes on serving the clients it has, and takes a waiting one when a place is freed.
TEST(GpsServerAbuse, OutOfDescriptorsDoesNotSpin)
{
    TempDir tmp;
    write_file(tmp.file("log.zlog"), kTwoFixLog);
    Child server;
    const int port = StartGpsServer(server, {"--replay", tmp.file("log.zlog")}, tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    Sockets s;
    s.fds.push_back(ConnectLoopback(port));
    ASSERT_NE(Ask(s.fds[0], "P\r\n"), "");
    // Room for no further descriptor.
    int used = 0;
    {
        std::string cmd = "ls /proc/" + std::to_string(server.pid()) + "/fd | wc -l";
        FILE *p = ::popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(std::fscanf(p, "%d", &used), 1);
        ::pclose(p);
    }
    rlimit lim{rlim_t(used), rlim_t(used)};
    ASSERT_EQ(::prlimit(server.pid(), RLIMIT_NOFILE, &lim, nullptr), 0);
    // Waiting connections the server cannot take.
    for (int i = 0; i < 3; ++i)
        s.fds.push_back(ConnectLoopback(port));
    // Over the second until the next fix the served client keeps asking; the server's CPU
    // time over that second shows whether it spun.
    const double cpu0 = cpu_seconds(server.pid());
    const std::string first = Ask(s.fds[0], "P\r\n");
    ASSERT_NE(first, "");
    const double start = Now();
    std::string now = first;
    while (now == first && Now() - start < 5.0)
        now = Ask(s.fds[0], "P\r\n");
    const double wall = Now() - start;
    EXPECT_NE(now, first) << "the served client saw the next fix";
    EXPECT_GT(wall, 0.3);
    EXPECT_LT(cpu_seconds(server.pid()) - cpu0, 0.5 * wall) << "the server spun";
    // A freed place lets a waiting client in.
    ::close(s.fds[0]);
    s.fds.erase(s.fds.begin());
    EXPECT_NE(Ask(s.fds[0], "P\r\n"), "");
}

TEST(GpsServerAbuse, ReplayRefusesDirectoriesAndDevices)
{
    TempDir tmp;
    const struct {
        std::string path;
        const char *text;
    } cases[] = {{tmp.path(), "a directory, not a track log file"},
                 {"/dev/zero", "a device, not a track log file"},
                 {"/dev/stdin", "not a track log file"}};
    for (const auto &c : cases) {
        RunResult r = run({ZARN_GPSSERVER_BIN, "--replay", c.path, "--port", "0"});
        EXPECT_EQ(r.status, 1) << c.path;
        EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
        EXPECT_LT(r.peak_kb, 100 * 1024) << c.path;
    }
}

// A large log is read as it is replayed: the server's memory does not grow with it.
TEST(GpsServerAbuse, LargeLogIsStreamed)
{
    TempDir tmp;
    std::string log = "zarnlog 1.0 Sat Jan  1 12:00:00 2000\n";
    const std::string record = "1 45.500000 -122.650000 0.4 61 1/1/2000 12:00:01\n";
    log.reserve(24u << 20);
    while (log.size() < (24u << 20))
        log += record;
    log += "end Sat Jan  1 12:00:02 2000\n";
    write_file(tmp.file("big.zlog"), log);
    log.clear();
    log.shrink_to_fit();
    Child server;
    const int port = StartGpsServer(server, {"--replay", tmp.file("big.zlog")}, tmp.file("server.log"), 30.0);
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    Sockets s;
    s.fds.push_back(ConnectLoopback(port));
    EXPECT_NE(Ask(s.fds[0], "P\r\n").find("P=45.500000 -122.650000"), std::string::npos);
    // Peak resident memory so far, from /proc.
    std::ifstream status("/proc/" + std::to_string(server.pid()) + "/status");
    long peak_kb = -1;
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            peak_kb = std::stol(line.substr(6));
    EXPECT_GT(peak_kb, 0);
    EXPECT_LT(peak_kb, 24 * 1024) << "a 24 MB log held in memory";
}
