// zarn-gpsserver against real parts: gpsfake replays real receiver captures into a real gpsd,
// the server serves them, and a client's replies are checked against gpsd's own reports.
// Also the track-log replay, many clients with one that stalls, garbage requests, shutdown.
#include "gps/gps_connect.h"
#include "gps/gps_link.h"
#include "gps/gps_protocol.h"
#include "tests/testutil/testutil.h"
#include "tests/testutil/gpsserver_support.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <sstream>

using namespace zarn::test;

namespace {

struct Reply {
    int status = -1, mode = -1;
    std::optional<double> lat, lon, alt, speed;
    std::optional<std::string> date;
    bool ok = false;  // well-formed, all six pieces in order
};

std::optional<double> number_or_unknown(const std::string &v, bool &ok)
{
    if (v == "?")
        return std::nullopt;
    char *end = nullptr;
    double d = std::strtod(v.c_str(), &end);
    if (end == v.c_str() || *end)
        ok = false;
    return d;
}

Reply parse_reply(const std::string &line)
{
    Reply r;
    std::vector<std::string> p = ReplyPieces(line);
    if (p.size() != 6 || p[0].rfind("S=", 0) || p[1].rfind("P=", 0) || p[2].rfind("D=", 0) ||
        p[3].rfind("A=", 0) || p[4].rfind("V=", 0) || p[5].rfind("M=", 0))
        return r;
    r.ok = true;
    r.status = std::atoi(p[0].c_str() + 2);
    r.mode = p[5] == "M=?" ? -1 : std::atoi(p[5].c_str() + 2);
    if (p[1] != "P=?") {
        double a = 0, b = 0;
        if (std::sscanf(p[1].c_str(), "P=%lf %lf", &a, &b) != 2)
            r.ok = false;
        r.lat = a;
        r.lon = b;
    }
    if (p[2] != "D=?")
        r.date = p[2].substr(2);
    r.alt = number_or_unknown(p[3].substr(2), r.ok);
    r.speed = number_or_unknown(p[4].substr(2), r.ok);
    return r;
}

std::string date_text(std::time_t t)
{
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d %02d:%02d:%02d", tm.tm_mon + 1, tm.tm_mday,
                  tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
    return buf;
}

bool same_value(const std::optional<double> &served, const std::optional<double> &want,
                double tolerance)
{
    if (served.has_value() != want.has_value())
        return false;
    return !served || std::fabs(*served - *want) <= tolerance;
}

bool matches(const Reply &r, const Tpv &t)
{
    int want_status = (t.status == 2 || t.status == 3 || t.status == 4) ? 2 : 1;
    int want_mode = t.mode >= 2 ? t.mode : 1;
    if (r.status != want_status || r.mode != want_mode)
        return false;
    // P=%.6f is within 5e-7 of the report's degrees; A= and V= carry one decimal.
    if (!same_value(r.lat, t.mode >= 2 ? t.lat : std::nullopt, 1e-6) ||
        !same_value(r.lon, t.mode >= 2 ? t.lon : std::nullopt, 1e-6))
        return false;
    if (!same_value(r.alt, t.alt, 0.05 + 1e-9))
        return false;
    std::optional<double> knots;
    if (t.speed)
        knots = *t.speed * 3600.0 / 1852.0;
    if (!same_value(r.speed, knots, 0.05 + 1e-9))
        return false;
    if (r.date.has_value() != t.time.has_value())
        return false;
    return !r.date || *r.date == date_text(*t.time);
}

bool no_data(const Reply &r)
{
    return r.status == 0 && r.mode == -1 && !r.lat && !r.alt && !r.speed && !r.date;
}

// Polls "SPDAVM" until, after `at_least` seconds, the reply satisfies `last`, or until `limit`
// seconds have passed; returns the distinct replies in order.
template <class Last>
std::vector<std::string> poll_chain(int port, double at_least, double limit, Last last)
{
    std::vector<std::string> replies;
    int fd = ConnectLoopback(port);
    if (fd < 0)
        return replies;
    double start = Now(), end = Now() + limit;
    while (Now() < end) {
        std::string line = Ask(fd, "SPDAVM", 2.0);
        if (!line.empty() && Now() - start > at_least && last(line)) {
            if (replies.back() != line)
                replies.push_back(line);
            break;
        }
        if (line.empty())
            break;
        if (replies.empty() || replies.back() != line) {
            replies.push_back(line);
        }
        usleep(5000);
    }
    close(fd);
    return replies;
}

class GpsdChain : public testing::TestWithParam<const char *> {};

TEST_P(GpsdChain, RepliesCarryGpsdReports)
{
    const std::string name = std::string("nmea/") + GetParam();
    ZARN_REQUIRE_DATA(name);
    ZARN_REQUIRE_DATA(name + ".chk");
    if (!have_program("gpsfake"))
        GTEST_SKIP() << "gpsfake is not installed";
    std::vector<Tpv> tpvs = read_tpvs(data_path(name + ".chk"));
    ASSERT_FALSE(tpvs.empty());

    TempDir tmp;
    const ReservedPort reserved;   // before the children: held until they are gone
    const int gpsd_port = reserved.port();
    // gpsfake starts its own gpsd. The server is started once that gpsd listens, so it misses
    // only the first moments.
    Child gpsfake;
    ASSERT_TRUE(StartGpsfake(gpsfake, data_path(name), gpsd_port, true, tmp.file("gpsfake.log")))
        << read_file(tmp.file("gpsfake.log"));
    Child server;
    const int port = StartGpsServer(
        server, {"--gpsd", "127.0.0.1:" + std::to_string(gpsd_port)}, tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));

    // gpsfake keeps running after its last line: poll until the last report shows, with a
    // generous limit for a busy machine.
    std::size_t lines = 0;
    for (char c : read_file(data_path(name)))
        lines += c == '\n';
    std::vector<std::string> replies = poll_chain(port, static_cast<double>(lines) * 0.05, static_cast<double>(lines) * 0.15 + 20.0, [&](const std::string &l) {
        Reply r = parse_reply(l);
        return r.ok && matches(r, tpvs.back());
    });
    ASSERT_FALSE(replies.empty());

    // When the log has run out gpsfake takes the receiver away: then there is no data.
    {
        int fd = ConnectLoopback(port);
        std::string line;
        for (double t0 = Now(); Now() - t0 < 15.0; usleep(20000)) {
            line = Ask(fd, "SPDAVM");
            if (line.rfind("GPSD,S=0", 0) == 0)
                break;
        }
        EXPECT_EQ(line, "GPSD,S=0,P=?,D=?,A=?,V=?,M=?\r\n");
        close(fd);
    }

    // Every reply is either "no data" or one of gpsd's reports, in the order gpsd made them.
    std::size_t next = 0;
    std::vector<bool> seen(tpvs.size(), false);
    std::size_t data_replies = 0;
    for (const std::string &line : replies) {
        Reply r = parse_reply(line);
        ASSERT_TRUE(r.ok) << line;
        if (no_data(r))
            continue;
        ++data_replies;
        std::size_t i = next;
        while (i < tpvs.size() && !matches(r, tpvs[i]))
            ++i;
        ASSERT_LT(i, tpvs.size()) << "reply matches no later report of " << name << ": " << line
                                  << "all replies:\n" << testing::PrintToString(replies);
        seen[i] = true;
        next = i;
    }
    // Reports repeat within a cycle: count runs of equal served contents, from the first run
    // seen on (what passed before the server joined gpsd is not the server's loss).
    auto same = [](const Tpv &a, const Tpv &b) {
        return a.mode == b.mode && a.lat == b.lat && a.lon == b.lon && a.alt == b.alt &&
               a.speed == b.speed && a.time == b.time && a.status == b.status;
    };
    std::vector<bool> run_seen;
    for (std::size_t i = 0; i < tpvs.size(); ++i) {
        if (i == 0 || !same(tpvs[i - 1], tpvs[i]))
            run_seen.push_back(false);
        if (seen[i])
            run_seen.back() = true;
    }
    std::size_t first_seen = 0;
    while (first_seen < run_seen.size() && !run_seen[first_seen])
        ++first_seen;
    std::size_t distinct = run_seen.size() - first_seen, distinct_seen = 0;
    for (std::size_t i = first_seen; i < run_seen.size(); ++i)
        distinct_seen += run_seen[i];
    EXPECT_GT(data_replies, 0u) << read_file(tmp.file("server.log"))
                                << read_file(tmp.file("gpsfake.log"));
    EXPECT_GE(distinct_seen * 2, distinct)
        << name << ": saw " << distinct_seen << " of " << distinct << " distinct reports";
    RecordProperty("reports_seen", std::to_string(distinct_seen) + "/" + std::to_string(distinct));
    std::printf("%s: %zu of %zu distinct reports seen in %zu replies\n", GetParam(), distinct_seen,
                distinct, replies.size());
}

// The server runs before gpsd does, finds it when it comes (retrying with a growing pause),
// and falls back to "no data" when it goes away again.
TEST(GpsdChainLifecycle, GpsdComesLateAndGoes)
{
    const std::string name = "nmea/bu353s4.log";
    ZARN_REQUIRE_DATA(name);
    if (!have_program("gpsfake"))
        GTEST_SKIP() << "gpsfake is not installed";
    std::vector<Tpv> tpvs = read_tpvs(data_path(name + ".chk"));
    TempDir tmp;
    const ReservedPort reserved;   // before the children: held until they are gone
    const int gpsd_port = reserved.port();
    Child server;
    const int port = StartGpsServer(
        server, {"--gpsd", "127.0.0.1:" + std::to_string(gpsd_port)}, tmp.file("server.log"));
    ASSERT_GT(port, 0);
    int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(Ask(fd, "SPDAVM"), "GPSD,S=0,P=?,D=?,A=?,V=?,M=?\r\n");
    // The server is in its retry cycle (it says so once, at the first failure) before
    // gpsd has a receiver.
    for (double t0 = Now(); Now() - t0 < 15.0; usleep(20000))
        if (read_file(tmp.file("server.log")).find("retrying in") != std::string::npos) break;
    ASSERT_NE(read_file(tmp.file("server.log")).find("retrying in"), std::string::npos)
        << read_file(tmp.file("server.log"));

    Child gpsfake;  // cycling the log until stopped
    ASSERT_TRUE(StartGpsfake(gpsfake, data_path(name), gpsd_port, false, tmp.file("gpsfake.log")))
        << read_file(tmp.file("gpsfake.log"));
    double t0 = Now();
    std::string line;
    while (Now() - t0 < 15.0) {
        line = Ask(fd, "SPDAVM");
        if (line.rfind("GPSD,S=0", 0) != 0)
            break;
        usleep(20000);
    }
    Reply r = parse_reply(line);
    ASSERT_TRUE(r.ok && r.status > 0) << line << read_file(tmp.file("server.log"));
    EXPECT_LT(Now() - t0, 8.0) << "retry pauses grow only to a few seconds here";
    ASSERT_TRUE(r.lat.has_value()) << line;
    bool near_a_report = false;
    for (const Tpv &t : tpvs)
        near_a_report = near_a_report || (t.lat && std::fabs(*t.lat - *r.lat) < 1e-6);
    EXPECT_TRUE(near_a_report) << line;

    gpsfake.stop(SIGTERM, 5.0);
    t0 = Now();
    while (Now() - t0 < 5.0 && line.rfind("GPSD,S=0", 0) != 0) {
        line = Ask(fd, "SPDAVM");
        usleep(20000);
    }
    EXPECT_EQ(line, "GPSD,S=0,P=?,D=?,A=?,V=?,M=?\r\n");
    close(fd);
    std::string log = read_file(tmp.file("server.log"));
    EXPECT_NE(log.find("connected to gpsd"), std::string::npos) << log;
    EXPECT_FALSE(server.exited());
}

INSTANTIATE_TEST_SUITE_P(Captures, GpsdChain,
                         testing::Values("GPSmap-76S.log", "bu353s4.log", "eXplorist110.log",
                                         "firefly-II.log", "garmin17n.log", "gr8013-w.log",
                                         "holux-gm-210.log", "magellan315.log", "mt3339.log",
                                         "mtk-3329.log", "nd-1005.log", "nl551e.log",
                                         "sl869.log", "tomtom-mkII.log", "tr737A+.log",
                                         "ublox-zed-f9p-nmea.log"),
                         [](const testing::TestParamInfo<const char *> &info) {
                             std::string n = info.param;
                             n = n.substr(0, n.find(".log"));
                             for (char &c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

// Four fixes one second apart, then a stand-still of three seconds, in one section.
const char kSmallLog[] =
    "zarnlog 1.0 Sat Jan  1 12:00:00 2000\n"
    "1 45.500000 -122.650000 0.4 61 1/1/2000 12:00:01\n"
    "1 45.500100 -122.650000 0.5 62 1/1/2000 12:00:02\n"
    "2 45.500200 -122.650000 0.6 63 1/1/2000 12:00:03\n"
    "2 45.500300 -122.650000 0.7 64 1/1/2000 12:00:06\n"
    "end Sat Jan  1 12:00:06 2000\n";

// The replies to kSmallLog's four fixes, in order.
const char *const kSmallLogReplies[] = {
    "GPSD,S=1,P=45.500000 -122.650000,D=01/01/2000 12:00:01,A=61.0,V=0.4,M=0\r\n",
    "GPSD,S=1,P=45.500100 -122.650000,D=01/01/2000 12:00:02,A=62.0,V=0.5,M=0\r\n",
    "GPSD,S=2,P=45.500200 -122.650000,D=01/01/2000 12:00:03,A=63.0,V=0.6,M=0\r\n",
    "GPSD,S=2,P=45.500300 -122.650000,D=01/01/2000 12:00:06,A=64.0,V=0.7,M=0\r\n",
};
const char kNoData[] = "GPSD,S=0,P=?,D=?,A=?,V=?,M=?\r\n";

using Seen = std::vector<std::pair<std::string, double>>;

// (reply, time since `started`) each time the reply changes, until `done` says the replies so
// far are enough or `limit` seconds have passed. The times of a real-time replay are checked
// against `started` (taken before the server starts, so a reply may never come earlier than
// due) and against the first reply (taken after the server's clock started, so a busy
// machine's slow start-up does not count against the server).
template <class Done>
Seen watch(int port, double started, double limit, Done done)
{
    Seen out;
    int fd = ConnectLoopback(port);
    double end = Now() + limit;
    while (fd >= 0 && Now() < end) {
        std::string line = Ask(fd, "SPDAVM\r\n");
        if (line.empty())
            break;
        if (out.empty() || out.back().first != line) {
            out.emplace_back(line, Now() - started);
            if (done(out))
                break;
        }
        usleep(2000);
    }
    if (fd >= 0)
        close(fd);
    return out;
}

TEST(GpsServerReplay, FollowsTheLogTimesFaster)
{
    TempDir tmp;
    write_file(tmp.file("small.zlog"), kSmallLog);
    Child server;
    double started = Now();
    int port = StartGpsServer(server, {"--replay", tmp.file("small.zlog"), "--speed", "10"},
                              tmp.file("server.log"));
    ASSERT_GT(port, 0) << read_file(tmp.file("server.log"));
    // Until the end of the log (held for the nominal second): no data any more.
    const Seen seen = watch(port, started, 20.0, [](const Seen &s) { return s.back().first == kNoData; });
    ASSERT_EQ(seen.size(), 5u) << testing::PrintToString(seen);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i].first, kSmallLogReplies[i]) << i;
    EXPECT_EQ(seen[4].first, kNoData);
    // Due at 0.1, 0.2, 0.5 and (end) 0.6 s after the start; allow for a busy machine.
    const double due[] = {0.1, 0.2, 0.5, 0.6};
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(seen[i + 1].second, due[i] - 0.02) << i;
        EXPECT_LE(seen[i + 1].second - seen[0].second, due[i] + 0.25) << i;
    }
    EXPECT_NE(read_file(tmp.file("server.log")).find("end of the track log"), std::string::npos);
}

TEST(GpsServerReplay, RealTimeAndLoop)
{
    TempDir tmp;
    write_file(tmp.file("small.zlog"), kSmallLog);
    {
        // Real time: the second fix comes one second after the first.
        Child server;
        double started = Now();
        int port = StartGpsServer(server, {"--replay", tmp.file("small.zlog")},
                                  tmp.file("server.log"));
        ASSERT_GT(port, 0);
        const Seen seen = watch(port, started, 20.0, [](const Seen &s) { return s.size() == 2; });
        ASSERT_EQ(seen.size(), 2u) << testing::PrintToString(seen);
        EXPECT_GE(seen[1].second, 1.0 - 0.02);
        EXPECT_LE(seen[1].second - seen[0].second, 1.0 + 0.25);
        EXPECT_NE(seen[1].first.find("P=45.500100 "), std::string::npos);
    }
    {
        // Looping at 20 times: after the last fix the first comes back, and never "no data".
        Child server;
        double started = Now();
        int port = StartGpsServer(server,
                                  {"--replay", tmp.file("small.zlog"), "--speed", "20", "--loop"},
                                  tmp.file("server2.log"));
        ASSERT_GT(port, 0);
        // One lap is 0.3 s and a fix may last only 0.05 s, so a busy machine may miss one
        // now and then: watch until each step from a fix to the next, the last to the first
        // included, has been seen once.
        auto index_of = [](const std::string &reply) {
            for (int i = 0; i < 4; ++i)
                if (reply == kSmallLogReplies[i]) return i;
            return -1;
        };
        auto steps_seen = [&](const Seen &s) {
            std::set<int> from;
            for (std::size_t i = 1; i < s.size(); ++i) {
                const int a = index_of(s[i - 1].first), b = index_of(s[i].first);
                if (a >= 0 && b == (a + 1) % 4) from.insert(a);
            }
            return from.size();
        };
        const Seen seen = watch(port, started, 20.0, [&](const Seen &s) {
            return index_of(s.back().first) < 0 || steps_seen(s) == 4;
        });
        for (std::size_t i = 0; i < seen.size(); ++i)
            EXPECT_GE(index_of(seen[i].first), 0) << i << ": " << seen[i].first;
        EXPECT_EQ(steps_seen(seen), 4u) << testing::PrintToString(seen);
    }
}

TEST(GpsServerReplay, BadLogsAndOptions)
{
    TempDir tmp;
    write_file(tmp.file("notalog.zlog"), "1 45.5 -122.65 0.4 61 1/1/2000 12:00:01\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        const char *text;
    } cases[] = {
        {{"--replay", tmp.file("notalog.zlog")}, 1, "This file does not contain valid data."},
        {{"--replay", tmp.file("missing.zlog")}, 1, "Can't open"},
        {{"--speed", "10"}, 2, "need --replay"},
        {{"--replay", tmp.file("notalog.zlog"), "--speed", "0"}, 2, "--speed"},
        {{"--port", "70000"}, 2, "--port"},
        {{"--port"}, 2, "needs a value"},
        {{"--bogus"}, 2, "unknown argument"},
        {{"--gpsd", "h", "--replay", "x"}, 2, "exclude"},
    };
    for (const Case &c : cases) {
        std::vector<std::string> argv = {ZARN_GPSSERVER_BIN};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        RunResult r = run(argv);
        EXPECT_EQ(r.status, c.status) << testing::PrintToString(c.args);
        EXPECT_NE(r.err.find(c.text), std::string::npos) << r.err;
    }
}

TEST(GpsServer, WithoutGpsdServesNoDataAndStopsCleanly)
{
    TempDir tmp;
    const ReservedPort dead;   // held and never listening: nobody listens there
    const int dead_port = dead.port();
    for (int sig : {SIGTERM, SIGINT}) {
        Child server;
        int port = StartGpsServer(server, {"--gpsd", "127.0.0.1:" + std::to_string(dead_port)},
                                  tmp.file("server.log"));
        ASSERT_GT(port, 0);
        int fd = ConnectLoopback(port);
        ASSERT_GE(fd, 0);
        EXPECT_EQ(Ask(fd, "SPDAVM"), "GPSD,S=0,P=?,D=?,A=?,V=?,M=?\r\n");
        double t0 = Now();
        EXPECT_EQ(server.stop(sig, 3.0), 0);
        EXPECT_LT(Now() - t0, 1.0);
        close(fd);
        std::string log = read_file(tmp.file("server.log"));
        EXPECT_NE(log.find("retrying"), std::string::npos) << log;
        EXPECT_NE(log.find("stopped"), std::string::npos) << log;
    }
}

TEST(GpsServer, OnlyTheSixLettersCount)
{
    TempDir tmp;
    write_file(tmp.file("small.zlog"), kSmallLog);
    Child server;
    int port = StartGpsServer(server, {"--replay", tmp.file("small.zlog"), "--loop"},
                              tmp.file("server.log"));
    ASSERT_GT(port, 0);
    int fd = ConnectLoopback(port);
    ASSERT_GE(fd, 0);
    // Bytes without any of the letters get no reply at all.
    std::string junk = "spdavm xyz 123 \t\x01\x7f\xff";
    junk += std::string("\0\0", 2);
    junk += "\r\n\r\n";
    ASSERT_EQ(send(fd, junk.data(), junk.size(), MSG_NOSIGNAL), static_cast<ssize_t>(junk.size()));
    EXPECT_EQ(ReadLine(fd, 0.3), "");
    // Letters among junk are answered in their order, repeats included.
    std::string mixed = std::string("xMq\0Sz\xc3\xa9P-M", 11);
    ASSERT_EQ(send(fd, mixed.data(), mixed.size(), MSG_NOSIGNAL), 11);
    std::vector<std::string> p = ReplyPieces(ReadLine(fd, 2.0));
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0], "M=0");
    EXPECT_EQ(p[1], "S=1");
    EXPECT_EQ(p[2].rfind("P=45.500", 0), 0u);
    EXPECT_EQ(p[3], "M=0");
    // A line end splits requests.
    EXPECT_EQ(Ask(fd, "S\r\nM\n"), "GPSD,S=1\r\n");
    EXPECT_EQ(ReadLine(fd, 2.0), "GPSD,M=0\r\n");
    // A huge request is answered once, with a bounded number of pieces.
    std::string flood(4000, 'S');
    std::string reply = Ask(fd, flood);
    EXPECT_EQ(reply.rfind("GPSD,S=1,S=1", 0), 0u);
    EXPECT_LT(reply.size(), 1000u);
    EXPECT_EQ(ReadLine(fd, 0.3), "");
    // Random bytes from a second client: the server stays up and answers the first.
    int rnd = ConnectLoopback(port);
    ASSERT_GE(rnd, 0);
    unsigned seed = 12345;
    for (int round = 0; round < 200; ++round) {
        char buf[512];
        for (char &c : buf)
            c = static_cast<char>((seed = seed * 1103515245u + 12345u) >> 16);
        send(rnd, buf, sizeof buf, MSG_NOSIGNAL);
    }
    close(rnd);  // with replies unread
    EXPECT_EQ(Ask(fd, "S"), "GPSD,S=1\r\n");
    close(fd);
    EXPECT_FALSE(server.exited());
}

// The viewer's own connection, request and reply assembly against the server.
TEST(GpsServer, ViewerClientDecodesTheReplies)
{
    TempDir tmp;
    write_file(tmp.file("small.zlog"), kSmallLog);
    Child server;
    int port = StartGpsServer(server, {"--replay", tmp.file("small.zlog")}, tmp.file("server.log"));
    ASSERT_GT(port, 0);
    GpsConnectResult c = GpsOpenTcp("localhost", std::to_string(port).c_str());
    ASSERT_GE(c.fd, 0) << GpsConnectMessage(c);
    ASSERT_EQ(send(c.fd, kGpsRequest.data(), kGpsRequest.size(), MSG_NOSIGNAL), 6);
    GpsFix fix;
    fix.status = 0;
    GpsLineBuffer buffer;
    int lines = 0;
    for (double t0 = Now(); lines == 0 && Now() - t0 < 2.0;) {
        pollfd p{c.fd, POLLIN, 0};
        if (poll(&p, 1, 100) != 1)
            continue;
        char bytes[7];  // small reads: the line arrives in pieces
        ssize_t n = recv(c.fd, bytes, sizeof bytes, 0);
        ASSERT_GT(n, 0);
        FeedGpsBytes(buffer, fix.lineLength, std::string_view(bytes, static_cast<std::size_t>(n)),
                     [&](std::string_view line) {
                         ++lines;
                         EXPECT_TRUE(ParseGpsReply(fix, line));
                     });
    }
    close(c.fd);
    ASSERT_EQ(lines, 1);
    EXPECT_EQ(fix.status, 1);
    EXPECT_EQ(fix.mode, 0);
    EXPECT_DOUBLE_EQ(fix.lat, 45.5);
    EXPECT_DOUBLE_EQ(fix.lon, -122.65);
    EXPECT_DOUBLE_EQ(fix.altitude, 61.0);
    EXPECT_DOUBLE_EQ(fix.speed, 0.4);
    EXPECT_STREQ(fix.dateText, "01/01/2000");
    EXPECT_STREQ(fix.timeText, "12:00:01");
    EXPECT_EQ(fix.time, 946728001);
}

TEST(GpsServer, StalledClientDoesNotBlockOthers)
{
    TempDir tmp;
    write_file(tmp.file("small.zlog"), kSmallLog);
    Child server;
    int port = StartGpsServer(server, {"--replay", tmp.file("small.zlog"), "--loop"},
                              tmp.file("server.log"));
    ASSERT_GT(port, 0);

    // The stalled client asks and asks but never reads; its socket buffers fill, then the
    // server's buffer for it overflows and it is dropped.
    int stalled = ConnectLoopback(port);
    ASSERT_GE(stalled, 0);
    int small = 4096;
    setsockopt(stalled, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
    std::string request;  // sixty full-size requests per send
    for (int i = 0; i < 60; ++i)
        request += std::string(64, 'P') + "\n";

    std::vector<int> others;
    for (int i = 0; i < 8; ++i) {
        others.push_back(ConnectLoopback(port));
        ASSERT_GE(others.back(), 0);
    }
    // A client that connects and vanishes at once.
    close(ConnectLoopback(port));

    bool dropped = false;
    double worst = 0;
    double end = Now() + 20.0;
    int rounds = 0;
    while (Now() < end && !(dropped && rounds > 20)) {
        for (int k = 0; k < 50 && !dropped; ++k) {
            ssize_t n = send(stalled, request.data(), request.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
                dropped = true;  // reset by the server
            if (n < 0)
                break;
        }
        for (int fd : others) {
            double t0 = Now();
            std::string reply = Ask(fd, "SPDAVM", 2.0);
            worst = std::max(worst, Now() - t0);
            ASSERT_EQ(reply.rfind("GPSD,S=", 0), 0u) << "a reading client was not served";
        }
        ++rounds;
    }
    EXPECT_LT(worst, 0.5) << "slowest reply to a reading client";
    // Once dropped, the stalled client finds its connection closed.
    if (!dropped) {
        char buf[65536];
        double until = Now() + 5;
        while (Now() < until) {
            // Waits for the server's end of the connection (or more of its bytes).
            pollfd p{stalled, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>((until - Now()) * 1000) + 1) <= 0) continue;
            ssize_t n = recv(stalled, buf, sizeof buf, MSG_DONTWAIT);
            if (n == 0 || (n < 0 && errno != EAGAIN)) {
                dropped = true;
                break;
            }
        }
    }
    EXPECT_TRUE(dropped);
    EXPECT_NE(read_file(tmp.file("server.log")).find("dropping"), std::string::npos);
    close(stalled);
    for (int fd : others)
        close(fd);
    EXPECT_FALSE(server.exited());
}

}  // namespace
