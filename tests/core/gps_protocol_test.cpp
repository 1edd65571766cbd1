// The GPS line protocol: reply decoding into GpsFix, the request, and the server's scanner
// and formatter.
#include "gps/gps_protocol.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// 2026-12-18 10:00:00 UTC: the "current time" for D= fields that a reply leaves out.
constexpr std::time_t kNow = 1797588000;

GpsFix Sentinel()
{
    GpsFix f;
    f.status = 7;
    f.mode = 7;
    f.lat = 1.5;
    f.lon = 2.5;
    f.altitude = 3.5;
    f.speed = 4.5;
    f.time = 12345;
    std::strcpy(f.dateText, "old-date");
    std::strcpy(f.timeText, "old-time");
    return f;
}

void ExpectSame(const GpsFix &a, const GpsFix &b)
{
    EXPECT_EQ(a.status, b.status);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.lat, b.lat);
    EXPECT_EQ(a.lon, b.lon);
    EXPECT_EQ(a.altitude, b.altitude);
    EXPECT_EQ(a.speed, b.speed);
    EXPECT_EQ(a.time, b.time);
    EXPECT_STREQ(a.dateText, b.dateText);
    EXPECT_STREQ(a.timeText, b.timeText);
}

TEST(GpsProtocol, FullReplySetsEveryField)
{
    GpsFix f = Sentinel();
    ASSERT_TRUE(ParseGpsReply(
        f, "GPSD,S=1,P=45.500000 -122.650000,D=12/31/1998 23:59:58,A=61.0,V=0.4,M=3", kNow));
    EXPECT_EQ(f.status, 1);
    EXPECT_EQ(f.mode, 3);
    EXPECT_DOUBLE_EQ(f.lat, 45.5);
    EXPECT_DOUBLE_EQ(f.lon, -122.65);
    EXPECT_DOUBLE_EQ(f.altitude, 61.0);
    EXPECT_DOUBLE_EQ(f.speed, 0.4);
    EXPECT_STREQ(f.dateText, "12/31/1998");
    EXPECT_STREQ(f.timeText, "23:59:58");
    EXPECT_EQ(f.time, 915148798);  // 1998-12-31 23:59:58 UTC
}

TEST(GpsProtocol, PartialReplyLeavesOtherFields)
{
    GpsFix f = Sentinel();
    ASSERT_TRUE(ParseGpsReply(f, "GPSD,S=1,M=3,P=45.5 -122.65", kNow));
    GpsFix want = Sentinel();
    want.status = 1;
    want.mode = 3;
    want.lat = 45.5;
    want.lon = -122.65;
    ExpectSame(f, want);
}

TEST(GpsProtocol, LineEndsDoNotMatter)
{
    const std::string body = "GPSD,S=2,P=-37.784788 175.314897,D=1/2/1999 3:04:05,A=59.9,M=2";
    for (const char *ending : {"", "\n", "\r\n"}) {
        SCOPED_TRACE(testing::Message() << "ending " << std::strlen(ending));
        GpsFix f = Sentinel();
        ASSERT_TRUE(ParseGpsReply(f, body + ending, kNow));
        EXPECT_EQ(f.status, 2);
        EXPECT_EQ(f.mode, 2);
        EXPECT_DOUBLE_EQ(f.lat, -37.784788);
        EXPECT_DOUBLE_EQ(f.lon, 175.314897);
        EXPECT_DOUBLE_EQ(f.altitude, 59.9);
        EXPECT_STREQ(f.dateText, "1/2/1999");
        EXPECT_STREQ(f.timeText, "3:04:05");
        EXPECT_EQ(f.time, 915246245);  // 1999-01-02 03:04:05 UTC
    }
}

// Lines and pieces that must change nothing at all.
TEST(GpsProtocol, IgnoredAndMalformedInput)
{
    struct Case {
        const char *line;
        bool is_reply;
    } cases[] = {
        {"NMEA,S=1", false},
        {"gpsd,S=1", false},
        {"GPS", false},
        {"", false},
        {"GPSD", true},
        {"GPSD,", true},
        {"GPSD,,,", true},
        {"GPSD,S=?,M=?,P=?,A=?,V=?", true},  // what the server sends for unknown values
        {"GPSD,S,M,P,A,V", true},
        {"GPSD,S=x,M=-,A=.,V=e5", true},
        {"GPSD,P=45.5", true},                // one coordinate is no position
        {"GPSD,P=45.5 x", true},
        {"GPSD,P=91 0", true},                // not on the globe
        {"GPSD,P=0 180.5", true},
        {"GPSD,P=nan nan,A=nan,V=inf", true}, // non-finite values never get in
        {"GPSD,A=1e999,V=-1e400", true},
        {"GPSD,P=0x10 0x20", true},
        {"GPSD,S=123456789012", true},        // would overflow
        {"GPSD,X=5,s=3,Q", true},
        {"GPSD;S=1", true},                   // no comma: one piece, the header
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        GpsFix f = Sentinel();
        EXPECT_EQ(ParseGpsReply(f, c.line, kNow), c.is_reply);
        ExpectSame(f, Sentinel());
    }
}

TEST(GpsProtocol, DatePieces)
{
    struct Case {
        const char *line;
        const char *date_text;
        const char *time_text;
        std::time_t time;
    } cases[] = {
        {"GPSD,D=12/31/1998 23:59:58", "12/31/1998", "23:59:58", 915148798},
        // Missing fields take the current UTC values (kNow: 2026-12-18 10:00:00).
        {"GPSD,D=7/4", "7/4", "old-time", 1783159200},           // 2026-07-04 10:00:00
        {"GPSD,D=7/4/2001", "7/4/2001", "old-time", 994240800},  // 2001-07-04 10:00:00
        {"GPSD,D=7/4/2001 12", "7/4/2001", "12", 994248000},     // 2001-07-04 12:00:00
        // The server has no time: no date at all, not the computer's clock.
        {"GPSD,D=?", "", "", -1},
        {"GPSD,D=? x", "?", "x", kNow},
        // Tokens keep at most 31 characters.
        {"GPSD,D=1234567890123456789012345678901234567890 x", "1234567890123456789012345678901",
         "x", kNow},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        GpsFix f = Sentinel();
        ASSERT_TRUE(ParseGpsReply(f, c.line, kNow));
        EXPECT_STREQ(f.dateText, c.date_text);
        EXPECT_STREQ(f.timeText, c.time_text);
        EXPECT_EQ(f.time, c.time);
        EXPECT_EQ(f.status, 7);
    }
}

TEST(GpsProtocol, APositionIsKnownFromItsFirstPUntilTheServerSaysItHasNone)
{
    struct Step {
        const char *line;
        bool has_position;
    } steps[] = {
        {"GPSD,S=1,M=1", false},                    // no P= yet: nothing known
        {"GPSD,S=1,P=45.500000 -122.650000", true},
        {"GPSD,P=abc", true},                       // not a position: the last one stays
        {"GPSD,P=?", false},                        // the server lost it
        {"GPSD,P=?x", false},
        {"GPSD,P=0.000000 0.000000", true},         // 0 N 0 E is a position like any other
    };
    GpsFix f;
    for (const Step &st : steps) {
        SCOPED_TRACE(st.line);
        ASSERT_TRUE(ParseGpsReply(f, st.line, kNow));
        EXPECT_EQ(f.has_position, st.has_position);
    }
}

TEST(GpsProtocol, FixUsableNeedsDataAndTwoDimensions)
{
    struct Case {
        int status, mode;
        bool usable;
        bool has_position = true;
    } cases[] = {{-1, 3, false}, {0, 3, false}, {1, 0, false}, {1, 1, false},
                 {1, 2, true},   {1, 3, true},  {2, 3, true},  {2, 1, false},
                 {1, 3, false, false}};   // no position has arrived yet
    for (const Case &c : cases) {
        GpsFix f;
        f.status = c.status;
        f.mode = c.mode;
        f.has_position = c.has_position;
        EXPECT_EQ(FixUsable(f), c.usable) << c.status << " " << c.mode << " " << c.has_position;
    }
}

TEST(GpsProtocol, RequestIsSixBytesTheServerUnderstands)
{
    EXPECT_EQ(kGpsRequest.size(), 6u);
    EXPECT_EQ(std::string(kGpsRequest), "SPDAVM");
    std::vector<std::string> requests;
    SplitGpsRequests(kGpsRequest, requests);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], "SPDAVM");
}

TEST(GpsProtocol, ServerSplitsRequests)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> requests;
    } cases[] = {
        {"SPDAVM\r\n", {"SPDAVM"}},
        {"MVADPS", {"MVADPS"}},
        {"xS y-P\tz\x01\xff", {"SP"}},
        {"S\nP\r\nM", {"S", "P", "M"}},
        {"\r\n\n\r", {}},
        {"spdavm hello", {}},
        {std::string("S\0P", 3), {"SP"}},
        {std::string(200, 'P'), {std::string(kGpsMaxRequestLetters, 'P')}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> got;
        SplitGpsRequests(c.bytes, got);
        EXPECT_EQ(got, c.requests) << testing::PrintToString(c.bytes);
    }
}

TEST(GpsProtocol, ServerFormatsReplies)
{
    GpsServedFix none;
    EXPECT_EQ(FormatGpsReply(none, "SPDAVM"), "GPSD,S=0,P=?,D=?,A=?,V=?,M=?\r\n");

    GpsServedFix fix;
    fix.status = 1;
    fix.mode = 3;
    fix.has_position = true;
    fix.lat = 45.5;
    fix.lon = -122.65;
    fix.has_time = true;
    fix.time = 915148798;
    fix.has_altitude = true;
    fix.altitude = 61.04;
    fix.has_speed = true;
    fix.speed = 0.36;
    EXPECT_EQ(FormatGpsReply(fix, "SPDAVM"),
              "GPSD,S=1,P=45.500000 -122.650000,D=12/31/1998 23:59:58,A=61.0,V=0.4,M=3\r\n");
    EXPECT_EQ(FormatGpsReply(fix, "MMS"), "GPSD,M=3,M=3,S=1\r\n");
    EXPECT_EQ(FormatGpsReply(fix, ""), "GPSD\r\n");

    fix.time = 915246245;
    EXPECT_EQ(FormatGpsReply(fix, "D"), "GPSD,D=01/02/1999 03:04:05\r\n");

    // Non-finite values are never put on the wire.
    fix.lat = std::nan("");
    fix.altitude = INFINITY;
    EXPECT_EQ(FormatGpsReply(fix, "PA"), "GPSD,P=?,A=?\r\n");
}

TEST(GpsProtocol, FormattedReplyDecodesToTheSameFix)
{
    GpsServedFix fix;
    fix.status = 2;
    fix.mode = 2;
    fix.has_position = true;
    fix.lat = -37.784788;
    fix.lon = 175.314897;
    fix.has_time = true;
    fix.time = 1419995239;
    fix.has_altitude = true;
    fix.altitude = -12.5;
    fix.has_speed = true;
    fix.speed = 1.3;
    GpsFix f;
    ASSERT_TRUE(ParseGpsReply(f, FormatGpsReply(fix, kGpsRequest), kNow));
    EXPECT_EQ(f.status, 2);
    EXPECT_EQ(f.mode, 2);
    EXPECT_DOUBLE_EQ(f.lat, -37.784788);
    EXPECT_DOUBLE_EQ(f.lon, 175.314897);
    EXPECT_EQ(f.time, 1419995239);
    EXPECT_DOUBLE_EQ(f.altitude, -12.5);
    EXPECT_DOUBLE_EQ(f.speed, 1.3);
}

}  // namespace

namespace {

// The heading piece, asked for with H: kept while fresh, "?" otherwise; a viewer that reads
// it keeps a valid heading until the server says it has none.
TEST(GpsProtocol, HeadingPieceOnlyForAClientThatAsks)
{
    std::vector<std::string> requests;
    SplitGpsRequests(kGpsViewerRequest, requests);
    ASSERT_EQ(requests, std::vector<std::string>{"SPDAVMH"});

    GpsServedFix fix;
    fix.status = 1;
    EXPECT_EQ(FormatGpsReply(fix, "SH"), "GPSD,S=1,H=?\r\n");
    fix.has_heading = true;
    fix.heading = 45.04;
    EXPECT_EQ(FormatGpsReply(fix, "SH"), "GPSD,S=1,H=45.0\r\n");
    EXPECT_EQ(FormatGpsReply(fix, kGpsRequest).find("H="), std::string::npos);
    fix.heading = NAN;
    EXPECT_EQ(FormatGpsReply(fix, "H"), "GPSD,H=?\r\n");

    struct Case {
        const char *line;
        bool before;          // a valid heading of 10 degrees before the line
        bool valid;
        double heading;
    } cases[] = {
        {"GPSD,H=45.0", false, true, 45.0},
        {"GPSD,S=1,H=359.9,M=3", false, true, 359.9},
        {"GPSD,H=360", false, true, 0.0},
        {"GPSD,H=?", true, false, 0},
        // An old server answers the other letters only: what the viewer had stays.
        {"GPSD,S=1,P=45.5 -122.6,M=3", true, true, 10.0},
        {"GPSD,S=1,P=45.5 -122.6,M=3", false, false, 0},
        // Malformed or impossible values change nothing.
        {"GPSD,H=-1", true, true, 10.0},
        {"GPSD,H=400", true, true, 10.0},
        {"GPSD,H=abc", false, false, 0},
        {"GPSD,H=", true, true, 10.0},
    };
    for (const Case &c : cases) {
        GpsFix f;
        f.has_heading = c.before;
        f.heading = c.before ? 10.0 : 0.0;
        ASSERT_TRUE(ParseGpsReply(f, c.line, kNow)) << c.line;
        EXPECT_EQ(f.has_heading, c.valid) << c.line;
        if (c.valid) EXPECT_DOUBLE_EQ(f.heading, c.heading) << c.line;
    }
}

TEST(GpsProtocol, AHeadingIsServedOnlyWhileFresh)
{
    GpsHeadingKeeper k;
    GpsServedFix fix;
    k.serve(fix, 100.0);
    EXPECT_FALSE(fix.has_heading);
    EXPECT_LT(k.wait(100.0), 0);
    EXPECT_FALSE(k.take(NAN, 100.0));
    EXPECT_FALSE(k.take(-3, 100.0));
    ASSERT_TRUE(k.take(270.5, 100.0));
    k.serve(fix, 100.0 + kGpsHeadingMaxAge);
    EXPECT_TRUE(fix.has_heading);
    EXPECT_DOUBLE_EQ(fix.heading, 270.5);
    EXPECT_DOUBLE_EQ(k.wait(101.0), kGpsHeadingMaxAge - 1.0);
    k.serve(fix, 100.01 + kGpsHeadingMaxAge);
    EXPECT_FALSE(fix.has_heading);
    EXPECT_EQ(FormatGpsReply(fix, "H"), "GPSD,H=?\r\n");
}

}  // namespace
