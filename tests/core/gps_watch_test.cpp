// The watch request of the GPS line protocol: the server's scanner finds watch requests in
// order with the letters and finds the letters as it always did; the viewer asks once and
// polls on against a server that answers without acknowledging.
#include "gps/gps_protocol.h"
#include "gps/gps_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

std::string described(const std::vector<GpsClientRequest> &requests)
{
    std::string s;
    for (const GpsClientRequest &r : requests)
        s += (s.empty() ? "" : " ") + (r.watch >= 0 ? "W" + std::to_string(r.watch) : r.letters);
    return s;
}

TEST(GpsWatch, RequestsAreFoundInOrderAndLettersAsBefore)
{
    struct Case {
        std::string bytes, expected;
    };
    const Case cases[] = {
        {"W=1\r\nSPDAVM", "W1 SPDAVM"},          // what the viewer sends first
        {"SPDAVM\nW=1\nPM\r\nW=0", "SPDAVM W1 PM W0"},
        {"SPW=1DAVM", "W1 SPDAVM"},              // a line's watch request comes first
        {"W=1W=0\n", "W0"},                      // the line's last one counts
        {"W=2\nW=\nW", ""},                      // not a watch request: nothing
        {"w=1\n", ""},
        {"SPDAVM", "SPDAVM"},
        {"S\r\n\r\nP xyz M\n", "S PM"},
    };
    for (const Case &c : cases) {
        std::vector<GpsClientRequest> got;
        SplitGpsClientRequests(c.bytes, got);
        EXPECT_EQ(described(got), c.expected) << c.bytes;
    }
    // Without a watch request the letter requests are exactly the old scanner's.
    const std::vector<std::string> plain = {"SPDAVM", "S\r\nP\rD\n\nAVM", "xSyPz\n", std::string(200, 'S') + "\nM", ""};
    for (const std::string &bytes : plain) {
        std::vector<std::string> old;
        SplitGpsRequests(bytes, old);
        std::vector<GpsClientRequest> now;
        SplitGpsClientRequests(bytes, now);
        ASSERT_EQ(now.size(), old.size()) << bytes;
        for (size_t i = 0; i < old.size(); ++i) {
            EXPECT_EQ(now[i].watch, -1);
            EXPECT_EQ(now[i].letters, old[i]);
        }
    }
}

TEST(GpsWatch, TheViewerWatchesWhereAcknowledgedAndPollsElsewhere)
{
    struct Case {
        const char *server;
        std::vector<std::string> replies;   // one reply line after each tick's request
        std::vector<std::string> sent;      // what each tick sends
        GpsWatchState end;
    };
    const Case cases[] = {
        // A server that watches acknowledges before its first reply; then nothing is asked.
        {"watching", {"GPSD,W=1\r\nGPSD,S=1,M=3", "GPSD,S=1,M=3", ""}, {"W=1\r\nSPDAVMH", "", ""}, GpsWatchState::watching},
        // One that does not know the request answers the letters only: it is asked each tick.
        {"polling", {"GPSD,S=1,M=3", "GPSD,S=1,M=3", "GPSD,S=1,M=3"}, {"W=1\r\nSPDAVMH", "SPDAVM", "SPDAVM"}, GpsWatchState::polling},
        // No reply yet: it goes on asking for the letters, not for the watch again.
        {"silent", {"", "", ""}, {"W=1\r\nSPDAVMH", "SPDAVM", "SPDAVM"}, GpsWatchState::asked},
        // Lines that are no GPSD reply tell nothing.
        {"noise", {"hello", "GPSD,W=1", ""}, {"W=1\r\nSPDAVMH", "SPDAVM", ""}, GpsWatchState::watching},
    };
    for (const Case &c : cases) {
        GpsWatchState s = GpsWatchState::unasked;
        for (size_t tick = 0; tick < c.sent.size(); ++tick) {
            EXPECT_EQ(std::string(GpsPollRequest(s)), c.sent[tick]) << c.server << " tick " << tick;
            const std::string &lines = c.replies[tick];
            for (size_t at = 0; at < lines.size();) {
                const size_t end = std::min(lines.find("\r\n", at), lines.size());
                s = GpsWatchAfterReply(s, std::string_view(lines).substr(at, end - at));
                at = end + 2;
            }
        }
        EXPECT_EQ(s, c.end) << c.server;
    }
    EXPECT_TRUE(IsGpsWatchOnReply("GPSD,W=1\r\n"));
    EXPECT_FALSE(IsGpsWatchOnReply("GPSD,W=0"));
    EXPECT_FALSE(IsGpsWatchOnReply("GPSD,S=1,W=1"));
}

}  // namespace
