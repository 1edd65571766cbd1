// AIS targets through the GPS chain: each shared capture played by gpsfake into a real gpsd,
// whose AIS reports zarn-gpsserver keeps, and the same capture replayed by the server
// itself; a client's targets equal what gpsd's own reports (.log.chk) add up to. Then the
// server under many targets and clients, and under a flood of vessels.
#include "ais/ais_client.h"
#include "gps/gps_protocol.h"
#include "tests/testutil/ais_chk.h"
#include "tests/testutil/ais_encode.h"
#include "tests/testutil/gpsserver_support.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <sstream>

using namespace zarn::test;

namespace {

// A type 18 report of a vessel no capture holds, played before a capture: the server that
// has it in its table was watching before the capture's first sentence.
constexpr std::uint32_t kLeadInMmsi = 111111111;
const char kLeadIn[] = "!AIVDM,1,1,,A,B1aucih00000000000003wv5h000,0*4C\n";

// Lines of one connection, read a buffer at a time (the answers run to hundreds of lines).
class Lines {
public:
    explicit Lines(int fd) : fd_(fd) {}
    // The next line, or empty when none came within `timeout` seconds.
    std::string next(double timeout)
    {
        for (const double end = Now() + timeout;;) {
            const std::size_t lf = buf_.find('\n');
            if (lf != std::string::npos) {
                std::string line = buf_.substr(0, lf + 1);
                buf_.erase(0, lf + 1);
                return line;
            }
            pollfd p{fd_, POLLIN, 0};
            const double left = end - Now();
            if (left <= 0 || ::poll(&p, 1, static_cast<int>(left * 1000) + 1) != 1)
                return {};
            char chunk[65536];
            const ssize_t n = ::recv(fd_, chunk, sizeof chunk, 0);
            if (n <= 0)
                return {};
            buf_.append(chunk, static_cast<std::size_t>(n));
        }
    }

private:
    int fd_;
    std::string buf_;
};

bool same_number(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::fabs(a - b) < 1e-9; }

// What differs between the client's targets and gpsd's; empty when they agree.
std::vector<std::string> differences(const AisTargetTable &got,
                                     const std::map<std::uint32_t, ExpectedTarget> &want)
{
    std::vector<std::string> out;
    for (const auto &[mmsi, w] : want) {
        const AisTarget *t = got.find(mmsi);
        std::ostringstream d;
        if (!t) {
            d << mmsi << ": missing";
        } else if (t->has_position != w.has_position ||
                   (w.has_position && (std::fabs(t->lat - w.lat) > 1e-6 || std::fabs(t->lon - w.lon) > 1e-6))) {
            d << mmsi << ": position " << t->lat << " " << t->lon << ", gpsd " << w.lat << " " << w.lon;
        } else if (w.has_motion && (!same_number(t->sog, w.sog) || !same_number(t->cog, w.cog))) {
            d << mmsi << ": speed/course " << t->sog << "/" << t->cog << ", gpsd " << w.sog << "/" << w.cog;
        } else if (t->name != w.name) {
            d << mmsi << ": name \"" << t->name << "\", gpsd \"" << w.name << "\"";
        }
        if (!d.str().empty())
            out.push_back(d.str());
    }
    for (const auto &[mmsi, t] : got.targets())
        if (!want.count(mmsi) && mmsi != kLeadInMmsi)
            out.push_back(std::to_string(mmsi) + ": not reported by gpsd");
    return out;
}

// Follows the server's targets, a whole answer at a time, until `done` holds or `limit`
// seconds pass. False when the connection failed.
bool follow(int port, AisClient &client, double limit, const std::function<bool()> &done)
{
    const int fd = ConnectLoopback(port);
    if (fd < 0)
        return false;
    bool ok = true;
    Lines lines(fd);
    for (const double end = Now() + limit; ok && Now() < end;) {
        const std::string req = client.request();
        if (::send(fd, req.data(), req.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(req.size())) {
            ok = false;
            break;
        }
        for (;;) {
            const std::string line = lines.next(5.0);
            if (line.empty()) {
                ok = false;
                break;
            }
            if (client.take_line(line, Now()))
                break;
        }
        if (ok && !client.more()) {
            if (done())
                break;
            ::poll(nullptr, 0, 100);   // a client's request rate, not a wait for the server
        }
    }
    ::close(fd);
    return ok;
}

std::string capture_path(const char *name) { return std::string("ais/") + name; }

class AisChain : public testing::TestWithParam<const char *> {};

TEST_P(AisChain, TargetsThroughGpsdEqualGpsdsReports)
{
    const std::string name = capture_path(GetParam());
    ZARN_REQUIRE_DATA(name);
    if (!have_program("gpsfake"))
        GTEST_SKIP() << "gpsfake is not installed";
    const auto want = ExpectedTargets(ReadGpsdAis(data_path(name + ".chk")));
    ASSERT_GT(want.size(), 10u);

    TempDir tmp;
    // gpsd reads the receiver from the moment gpsfake adds it, before the server can
    // connect: ten seconds of a vessel of our own go first.
    std::string log;
    for (int i = 0; i < 1000; ++i)
        log += kLeadIn;
    log += read_file(data_path(name));
    write_file(tmp.file("capture.log"), log);

    const ReservedPort reserved;
    const int gpsd_port = reserved.port();
    Child gpsfake;
    ASSERT_TRUE(StartGpsfake(gpsfake, tmp.file("capture.log"), gpsd_port, true, tmp.file("gpsfake.log"), 0.01))
        << read_file(tmp.file("gpsfake.log"));
    Child server;
    const int port = StartGpsServer(server, {"--gpsd", "127.0.0.1:" + std::to_string(gpsd_port)},
                                    tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));

    AisClient client;
    const double limit = static_cast<double>(std::count(log.begin(), log.end(), '\n')) * 0.04 + 30.0;
    ASSERT_TRUE(follow(port, client, limit, [&] { return differences(client.targets, want).empty(); }))
        << read_file(tmp.file("server.log"));
    ASSERT_NE(client.targets.find(kLeadInMmsi), nullptr)
        << "the server connected to gpsd after the capture had begun\n" << read_file(tmp.file("server.log"));
    const auto diff = differences(client.targets, want);
    EXPECT_TRUE(diff.empty()) << diff.size() << " targets differ, first: " << diff.front() << "\n"
                              << read_file(tmp.file("server.log"));
}

// The server's own decoding of the capture gives the same targets, and `zarn-tool ais
// watch` prints them.
TEST_P(AisChain, ReplayedCaptureGivesGpsdsTargets)
{
    const std::string name = capture_path(GetParam());
    ZARN_REQUIRE_DATA(name);
    const auto want = ExpectedTargets(ReadGpsdAis(data_path(name + ".chk")));
    TempDir tmp;
    Child server;
    const int port = StartGpsServer(server, {"--replay", data_path(name), "--speed", "1000"},
                                    tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    AisClient client;
    ASSERT_TRUE(follow(port, client, 30.0, [&] { return differences(client.targets, want).empty(); }));
    const auto diff = differences(client.targets, want);
    EXPECT_TRUE(diff.empty()) << diff.size() << " targets differ, first: " << diff.front();

    const RunResult r = run({ZARN_TOOL_BIN, "ais", "watch", "127.0.0.1:" + std::to_string(port), "--seconds", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string expected;
    for (const auto &[mmsi, w] : want) {
        char line[256];
        auto num = [](double v, const char *f) {
            char b[32];
            if (std::isnan(v))
                return std::string("-");
            std::snprintf(b, sizeof b, f, v);
            return std::string(b);
        };
        const AisTarget *t = client.targets.find(mmsi);
        ASSERT_NE(t, nullptr);
        std::snprintf(line, sizeof line, "%u %s %s %s %s %s %s\n", mmsi,
                      w.has_position ? num(w.lat, "%.6f").c_str() : "-",
                      w.has_position ? num(w.lon, "%.6f").c_str() : "-",
                      num(w.has_motion ? w.sog : NAN, "%.1f").c_str(), num(w.has_motion ? w.cog : NAN, "%.1f").c_str(),
                      t->heading >= 0 ? std::to_string(t->heading).c_str() : "-",
                      w.name.empty() ? "-" : w.name.c_str());
        expected += line;
    }
    EXPECT_EQ(r.out, expected);
}

INSTANTIATE_TEST_SUITE_P(Captures, AisChain, testing::Values("ait250.log", "ais-nmea-type6-fid55.log"),
                         [](const auto &info) {
                             std::string n = info.param;
                             n = n.substr(0, n.find('.'));
                             std::replace(n.begin(), n.end(), '-', '_');
                             return n;
                         });

// A capture of `vessels` distinct vessels, each reporting once, at places worked out from
// their number.
std::string flood(std::uint32_t first_mmsi, int vessels)
{
    std::string out;
    for (int i = 0; i < vessels; ++i)
        out += AisPositionSentence(first_mmsi + i, 50.0 + (i % 100) * 0.01, 3.0 + (i / 100) * 0.01, 5.0 + i % 7, (i * 37) % 360) + "\n";
    return out;
}

TEST(AisServer, TwoThousandTargetsAndAHundredClientsKeepTheRepliesQuick)
{
    TempDir tmp;
    write_file(tmp.file("many.log"), flood(200000000, 2000));
    Child server;
    const int port = StartGpsServer(server, {"--replay", tmp.file("many.log"), "--speed", "1000"},
                                    tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    AisClient first;
    ASSERT_TRUE(follow(port, first, 30.0, [&] { return first.targets.size() == 2000; }));
    ASSERT_EQ(first.targets.size(), 2000u);

    // A hundred clients, each taking the whole table a page at a time and asking for its fix
    // in between: no reply waits longer than the server's other replies may (half a second).
    std::vector<int> fds;
    std::vector<Lines> readers;
    std::vector<AisClient> clients(100);
    for (int i = 0; i < 100; ++i) {
        fds.push_back(ConnectLoopback(port));
        ASSERT_GE(fds.back(), 0);
        readers.emplace_back(fds.back());
    }
    double worst = 0;
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 100; ++i) {
            const double t0 = Now();
            if (round % 2) {
                ASSERT_EQ(::send(fds[i], "SPDAVM", 6, MSG_NOSIGNAL), 6);
                ASSERT_EQ(readers[i].next(2.0).rfind("GPSD,S=", 0), 0u);
                worst = std::max(worst, Now() - t0);
                continue;
            }
            do {
                const double p0 = Now();
                const std::string req = clients[i].request();
                ASSERT_EQ(::send(fds[i], req.data(), req.size(), MSG_NOSIGNAL), static_cast<ssize_t>(req.size()));
                for (std::string line; !clients[i].take_line(line = readers[i].next(2.0), Now());)
                    ASSERT_FALSE(line.empty()) << "client " << i << " got no answer";
                worst = std::max(worst, Now() - p0);
            } while (clients[i].more());
        }
    }
    for (const AisClient &c : clients)
        EXPECT_EQ(c.targets.size(), 2000u);
    EXPECT_LT(worst, 0.5) << "slowest reply";
    for (int fd : fds)
        ::close(fd);
}

TEST(AisServer, AFloodOfVesselsIsCapped)
{
    TempDir tmp;
    write_file(tmp.file("flood.log"), flood(300000000, 3000));
    Child server;
    const int port = StartGpsServer(server, {"--replay", tmp.file("flood.log"), "--speed", "1000",
                                             "--ais-max-targets", "500"},
                                    tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    AisClient client;
    // The last vessel heard is there once the replay has gone through.
    ASSERT_TRUE(follow(port, client, 30.0, [&] { return client.targets.find(300002999) != nullptr; }));
    // The client remembers what it was told; the server's own table is what it now answers.
    AisClient fresh;
    ASSERT_TRUE(follow(port, fresh, 5.0, [] { return true; }));
    EXPECT_EQ(fresh.targets.size(), 500u);
    EXPECT_NE(fresh.targets.find(300002999), nullptr);
    EXPECT_NE(fresh.targets.find(300002500), nullptr);
    EXPECT_EQ(fresh.targets.find(300002499), nullptr);
}

}  // namespace
