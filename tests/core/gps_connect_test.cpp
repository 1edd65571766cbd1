// Opening the GPS server connection: look-ups, the refusal and time-out messages, success.
#include "gps/gps_connect.h"
#include "gps/gps_link.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A loopback socket bound to a free port; listening when asked.
struct LocalPort {
    int fd = -1;
    int port = 0;
    explicit LocalPort(int backlog = -1)
    {
        fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        // A port that could not be had stays 0, which the tests' connects then refuse.
        if (bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0 &&
            getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len) == 0)
            port = ntohs(a.sin_port);
        if (backlog >= 0)
            listen(fd, backlog);
    }
    ~LocalPort() { close(fd); }
    std::string text() const { return std::to_string(port); }
};

TEST(GpsConnect, PortLookups)
{
    struct Case {
        const char *text;
        bool ok;
        uint16_t port;
    } cases[] = {{"5678", true, 5678}, {"2000", true, 2000}, {"65535", true, 65535},
                 {"0", false, 0},      {"65536", false, 0}, {"70000", false, 0},
                 {"-1", false, 0},     {"12x", false, 0},   {"", false, 0},
                 {"no-such-service-zarn", false, 0}};
    for (const Case &c : cases) {
        uint16_t port = 0;
        EXPECT_EQ(GpsLookupPort(c.text, &port), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(port, c.port) << c.text;
        }
    }
    // A service name gives the service's port.
    if (const servent *s = getservbyname("http", "tcp")) {
        uint16_t port = 0;
        ASSERT_TRUE(GpsLookupPort("http", &port));
        EXPECT_EQ(port, ntohs(static_cast<uint16_t>(s->s_port)));
    }
}

TEST(GpsConnect, LookupFailuresSayWhat)
{
    GpsConnectResult r = GpsOpenTcp("127.0.0.1", "nonsense");
    EXPECT_EQ(r.fd, -1);
    EXPECT_EQ(GpsConnectMessage(r), "Can't get \"nonsense\" service entry.");
    r = GpsOpenTcp("", "5678");
    EXPECT_EQ(r.fd, -1);
    EXPECT_EQ(GpsConnectMessage(r), "Unknown GPS host: \"\".\n");
}

TEST(GpsConnect, RefusedPortNamesServerAndSystemText)
{
    LocalPort closed;  // bound, not listening: connections are refused
    GpsConnectResult r = GpsOpenTcp("127.0.0.1", closed.text().c_str());
    EXPECT_EQ(r.fd, -1);
    EXPECT_EQ(r.err, ECONNREFUSED);
    EXPECT_EQ(GpsConnectMessage(r),
              "Can't connect to 127.0.0.1:" + closed.text() + "\n" + std::strerror(ECONNREFUSED));
    // The setting's host and port reach the message as given.
    const GpsServerAddress a = SplitGpsServer("localhost:" + closed.text());
    r = GpsOpenTcp(a.host.c_str(), a.port.c_str());
    EXPECT_EQ(r.text, "Can't connect to localhost:" + closed.text());
}

TEST(GpsConnect, ConnectsNonBlocking)
{
    LocalPort server(4);
    GpsConnectResult r = GpsOpenTcp("127.0.0.1", server.text().c_str());
    ASSERT_GE(r.fd, 0) << GpsConnectMessage(r);
    int peer = accept(server.fd, nullptr, nullptr);
    ASSERT_GE(peer, 0);
    // Nothing to read yet: a non-blocking socket says so instead of waiting.
    char c;
    EXPECT_EQ(recv(r.fd, &c, 1, 0), -1);
    EXPECT_TRUE(errno == EAGAIN || errno == EWOULDBLOCK);
    close(peer);
    close(r.fd);
}

// A server whose accept queue is full never answers the handshake: the attempt gives up
// after its time limit instead of holding the viewer for the system's minutes.
TEST(GpsConnect, UnansweredConnectGivesUpInTime)
{
    LocalPort server(0);
    std::vector<int> fillers;
    for (int i = 0; i < 8; ++i) {  // fill the accept queue, never accepting
        GpsConnectResult f = GpsOpenTcp("127.0.0.1", server.text().c_str(), 200);
        if (f.fd < 0)
            break;
        fillers.push_back(f.fd);
    }
    const auto t0 = std::chrono::steady_clock::now();
    GpsConnectResult r = GpsOpenTcp("127.0.0.1", server.text().c_str(), 300);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    for (int fd : fillers)
        close(fd);
    if (r.fd >= 0) {
        close(r.fd);
        GTEST_SKIP() << "this system's loopback accepted past a full queue";
    }
    EXPECT_EQ(r.err, ETIMEDOUT);
    EXPECT_EQ(GpsConnectMessage(r), "Can't connect to 127.0.0.1:" + server.text() + "\n" +
                                        std::strerror(ETIMEDOUT));
    EXPECT_LT(seconds, 2.0);
}

}  // namespace

// A lost connection is tried again after 1 s, then twice as long after every failure, never
// more than 30 s apart.
TEST(GpsReconnect, BacksOffFromOneToThirtySeconds)
{
    const struct {
        int failed, ms;
    } cases[] = {{0, 1000}, {1, 2000}, {2, 4000}, {3, 8000}, {4, 16000}, {5, 30000}, {6, 30000}, {1000, 30000}};
    for (const auto &c : cases) EXPECT_EQ(GpsReconnectDelayMs(c.failed), c.ms) << c.failed;
}

// Connecting without waiting: to a port that listens the socket ends writable with no error;
// to one that does not, with the refusal.
TEST(GpsReconnect, AConnectStartedWithoutWaitingTellsHowItEnded)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in sa{};
    sa.sin_family = AF_INET;
    sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&sa), sizeof sa), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    socklen_t len = sizeof sa;
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&sa), &len), 0);
    const std::string open_port = std::to_string(ntohs(sa.sin_port));
    auto finish = [](int fd) {
        pollfd p{fd, POLLOUT, 0};
        return poll(&p, 1, 5000) == 1 ? GpsConnectError(fd) : -1;
    };
    bool in_progress = false;
    GpsConnectResult r = GpsStartTcp("127.0.0.1", open_port.c_str(), &in_progress);
    ASSERT_GE(r.fd, 0) << r.text;
    EXPECT_EQ(in_progress ? finish(r.fd) : 0, 0);
    close(r.fd);
    close(listener);   // nothing listens there now
    r = GpsStartTcp("127.0.0.1", open_port.c_str(), &in_progress);
    if (r.fd >= 0) {
        EXPECT_TRUE(in_progress);
        EXPECT_EQ(finish(r.fd), ECONNREFUSED);
        close(r.fd);
    } else {
        EXPECT_EQ(r.err, ECONNREFUSED);
    }
}
