// Track log lines: the recorder's formats, the readers, and the replay schedule.
#include "tracklog/track_replay.h"
#include "tracklog/tracklog_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

TEST(TrackLogFormat, RecordTextMatchesPrintfForm)
{
    struct Case {
        int status;
        double lat, lon, speed, alt;
    } cases[] = {
        {1, 45.5, -122.65, 0.44, 61.4},   {2, -37.7847883, 175.3148967, 12.25, 2.5},
        {1, 0.0, -0.0000001, 0.05, -0.5}, {-2, 89.9999995, -179.9999995, 1234.56, 8848.5},
        {1, 1e-7, 3.5, 0.15, 60.5},
    };
    for (const Case &c : cases) {
        char want[128];
        std::snprintf(want, sizeof want, "%d %f %f %.1f %.0f", c.status, c.lat, c.lon, c.speed,
                      c.alt);
        EXPECT_EQ(TrackLogRecordText(c.status, c.lat, c.lon, c.speed, c.alt), want);
    }
    EXPECT_EQ(TrackLogRecordText(1, 45.5, -122.65, 0.44, 61.4),
              "1 45.500000 -122.650000 0.4 61");
    EXPECT_EQ(TrackLogRecordLine("1 45.500000 -122.650000 0.4 61", "12/17/1998", "23:59:58"),
              "1 45.500000 -122.650000 0.4 61 12/17/1998 23:59:58\n");
}

TEST(TrackLogFormat, SectionLinesUseTheAsctimeLayout)
{
    EXPECT_EQ(TrackLogHeaderLine(915148798), "zarnlog 1.0 Thu Dec 31 23:59:58 1998\n");
    EXPECT_EQ(TrackLogEndLine(915246245), "end Sat Jan  2 03:04:05 1999\n");
    for (std::time_t t : {std::time_t(0), std::time_t(951782400), std::time_t(1797588000)}) {
        std::tm tm{};
        gmtime_r(&t, &tm);
        char ref[64];
        asctime_r(&tm, ref);
        EXPECT_EQ(AsctimeText(t), ref);
    }
}

TEST(TrackLogFormat, RecordParsingStopsAtTheFirstMismatch)
{
    struct Case {
        const char *line;
        int fields;
    } cases[] = {
        {"1 45.500000 -122.650000 0.4 61 12/17/1998 23:59:58", 7},
        {"1 45.5 -122.65 0.4 61 12/17/1998", 6},
        {"1 45.5 -122.65 0.4 61", 5},
        {"1 45.5 x 0.4 61 12/17/1998 23:59:58", 2},
        {"1 nan -122.65 0.4 61 d t", 1},
        {"x", 0},
        {"", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        TrackLogRecord rec;
        rec.lon = 99.0;
        std::strcpy(rec.timeText, "keep");
        EXPECT_EQ(ParseTrackLogRecord(c.line, rec), c.fields);
        if (c.fields >= 2) {
            EXPECT_DOUBLE_EQ(rec.lat, 45.5);
        }
        if (c.fields < 3) {
            EXPECT_EQ(rec.lon, 99.0);
        }
        if (c.fields < 7) {
            EXPECT_STREQ(rec.timeText, "keep");
        }
    }
    TrackLogRecord rec;
    ASSERT_EQ(ParseTrackLogRecord("2 -37.784788 175.314897 1.3 60 12/31/2014 03:07:19", rec), 7);
    EXPECT_EQ(rec.status, 2);
    EXPECT_DOUBLE_EQ(rec.lon, 175.314897);
    EXPECT_DOUBLE_EQ(rec.speed, 1.3);
    EXPECT_DOUBLE_EQ(rec.altitude, 60);
    std::time_t t = 0;
    ASSERT_TRUE(TrackLogRecordTime(rec.dateText, rec.timeText, t));
    EXPECT_EQ(t, 1419995239);
}

TEST(TrackLogFormat, RecordTimes)
{
    struct Case {
        const char *date, *time;
        bool ok;
        std::time_t utc;
    } cases[] = {
        {"12/31/1998", "23:59:58", true, 915148798}, {"1/2/1999", "3:04:05", true, 915246245},
        {"2/29/2000", "00:00:00", true, 951782400},  {"2/29/1999", "00:00:00", false, 0},
        {"13/1/1999", "00:00:00", false, 0},         {"12/31/1998", "24:00:00", false, 0},
        {"12/31", "23:59:58", false, 0},             {"12/31/1998", "23:59", false, 0},
        {"?", "?", false, 0},
    };
    for (const Case &c : cases) {
        std::time_t t = 0;
        EXPECT_EQ(TrackLogRecordTime(c.date, c.time, t), c.ok) << c.date << " " << c.time;
        if (c.ok) {
            EXPECT_EQ(t, c.utc) << c.date << " " << c.time;
        }
    }
}

TEST(TrackLogFormat, SectionLineFields)
{
    TrackLogSectionLine s;
    ASSERT_TRUE(ParseTrackLogSectionLine("zarnlog 1.0 Sat Jan  2 03:04:05 1999", s));
    EXPECT_TRUE(s.header);
    EXPECT_EQ(s.major, 1);
    EXPECT_EQ(s.minor, 0);
    EXPECT_STREQ(s.weekday, "Sat");
    EXPECT_STREQ(s.month, "Jan");
    EXPECT_EQ(s.day, 2);
    EXPECT_STREQ(s.time, "03:04:05");
    EXPECT_STREQ(s.year, "1999");
    ASSERT_TRUE(s.has_time);
    EXPECT_EQ(s.utc, 915246245);

    ASSERT_TRUE(ParseTrackLogSectionLine("end Thu Dec 31 23:59:58 1998\n", s));
    EXPECT_FALSE(s.header);
    EXPECT_TRUE(s.has_time);
    EXPECT_EQ(s.utc, 915148798);

    ASSERT_TRUE(ParseTrackLogSectionLine("zarnlog 2.7 Thu Foo 31 23:59:58 1998", s));
    EXPECT_EQ(s.major, 2);
    EXPECT_EQ(s.minor, 7);
    EXPECT_FALSE(s.has_time);

    EXPECT_FALSE(ParseTrackLogSectionLine("zarnlog", s));
    EXPECT_FALSE(ParseTrackLogSectionLine("zarnlog 1.0 Thu Dec", s));
    EXPECT_FALSE(ParseTrackLogSectionLine("1 2 3 4 5", s));
}

// Two sections, the second without an end line (the recorder died), with lines that are no
// record: before the first header, malformed, overlong, blank, CR LF ended.
const char kTwoSections[] =
    "1 10.0 10.0 0.0 0 1/1/2000 00:00:00\n"
    "zarnlog 1.0 Sat Jan  1 12:00:00 2000\n"
    "1 45.500000 -122.650000 0.4 61 1/1/2000 12:00:01\n"
    "1 45.500100 -122.650000 0.5 61 1/1/2000 12:00:02\r\n"
    "garbage\n"
    "\n"
    "2 45.500200 -122.650000 0.6 62 1/1/2000 12:00:07\n"
    "2 45.500200 -122.650000 0.6 62 1/1/2000 12:00:09\n"
    "end Sat Jan  1 12:00:09 2000\n"
    "zarnlog 1.0 Sat Jan  1 13:00:00 2000\n"
    "1 46.000000 -122.000000 3.0 70 1/1/2000 13:00:00\n"
    "1 46.000100 -122.000000 3.0 70 bad-date 13:00:01\n";

TEST(TrackLogFormat, WholeLogSections)
{
    std::string text = kTwoSections;
    text += "1 " + std::string(300, '7') + "\n";
    TrackLog log;
    std::string error;
    ASSERT_TRUE(ParseTrackLog(text, log, error)) << error;
    EXPECT_EQ(log.sections, 2);
    EXPECT_EQ(log.skipped_lines, 3);  // before the header, "garbage", the overlong line
    ASSERT_EQ(log.fixes.size(), 6u);
    const bool starts[] = {true, false, false, false, true, false};
    const std::time_t t0 = 946728000;  // 2000-01-01 12:00:00
    const std::time_t times[] = {t0 + 1, t0 + 2, t0 + 7, t0 + 9, t0 + 3600, 0};
    for (std::size_t i = 0; i < log.fixes.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(log.fixes[i].section_start, starts[i]);
        EXPECT_EQ(log.fixes[i].has_time, i != 5);
        if (i != 5) {
            EXPECT_EQ(log.fixes[i].time, times[i]);
        }
    }
    EXPECT_DOUBLE_EQ(log.fixes[1].record.lat, 45.5001);
    EXPECT_STREQ(log.fixes[1].record.timeText, "12:00:02");
    EXPECT_EQ(log.fixes[2].record.status, 2);
}

TEST(TrackLogFormat, WrittenLinesReadBack)
{
    std::string text = TrackLogHeaderLine(915148798);
    text += TrackLogRecordLine(TrackLogRecordText(2, -37.784788, 175.314897, 1.34, 59.6),
                               "12/31/1998", "23:59:59");
    text += TrackLogEndLine(915148800);
    TrackLog log;
    std::string error;
    ASSERT_TRUE(ParseTrackLog(text, log, error)) << error;
    ASSERT_EQ(log.fixes.size(), 1u);
    EXPECT_EQ(log.fixes[0].record.status, 2);
    EXPECT_DOUBLE_EQ(log.fixes[0].record.lat, -37.784788);
    EXPECT_DOUBLE_EQ(log.fixes[0].record.speed, 1.3);
    EXPECT_DOUBLE_EQ(log.fixes[0].record.altitude, 60);
    EXPECT_EQ(log.fixes[0].time, 915148799);
}

TEST(TrackLogFormat, LogWithoutHeaderIsNoLog)
{
    TrackLog log;
    std::string error;
    EXPECT_FALSE(ParseTrackLog("1 45.5 -122.65 0.4 61 1/1/2000 12:00:01\n", log, error));
    EXPECT_EQ(error, "This file does not contain valid data.\nPossibly not a zarn log file.");
    EXPECT_FALSE(ReadTrackLogFile("/nonexistent/x.zlog", log, error));
    EXPECT_EQ(error.rfind("Can't open \"/nonexistent/x.zlog\"\n", 0), 0u) << error;
}

// Index of the fix current at each moment, -1 when finished.
std::vector<int> Schedule(const TrackLog &log, double speed, bool loop,
                          const std::vector<double> &moments)
{
    TrackReplay r;
    TrackReplayStart(r, log, speed, loop, 0.0);
    std::vector<int> out;
    for (double t : moments) {
        TrackReplayAdvance(r, t);
        const TrackLogFix *f = TrackReplayCurrent(r);
        out.push_back(f ? static_cast<int>(f - log.fixes.data()) : -1);
    }
    return out;
}

TEST(TrackReplay, FollowsTheLoggedGaps)
{
    TrackLog log;
    std::string error;
    ASSERT_TRUE(ParseTrackLog(kTwoSections, log, error));
    // Fix times within section 1: +1, +2, +7, +9 s; section 2 starts after the nominal 1 s;
    // its second fix has no readable time (nominal 1 s); the last fix is held 1 s.
    // Due times at real speed: 0, 1, 6, 8, 9, 10, end at 11.
    EXPECT_EQ(Schedule(log, 1, false, {0, 0.99, 1.0, 5.9, 6.0, 8.0, 9.0, 10.0, 10.9, 11.0, 50}),
              (std::vector<int>{0, 0, 1, 1, 2, 3, 4, 5, 5, -1, -1}));
    // Ten times faster.
    EXPECT_EQ(Schedule(log, 10, false, {0.05, 0.1, 0.59, 0.6, 0.8, 0.9, 1.0, 1.1}),
              (std::vector<int>{0, 1, 1, 2, 3, 4, 5, -1}));
    // Looping: after the last fix's second the first fix comes back; late calls catch up.
    EXPECT_EQ(Schedule(log, 1, true, {10.5, 11.0, 12.0, 22.0, 23.5}),
              (std::vector<int>{5, 0, 1, 0, 1}));
}

TEST(TrackReplay, EdgeCases)
{
    TrackLog empty;
    EXPECT_EQ(Schedule(empty, 1, true, {0, 5}), (std::vector<int>{-1, -1}));

    TrackLog one;
    std::string error;
    ASSERT_TRUE(ParseTrackLog("zarnlog 1.0 Sat Jan  1 12:00:00 2000\n"
                              "1 1 2 3 4 1/1/2000 12:00:05\n",
                              one, error));
    EXPECT_EQ(Schedule(one, 1, false, {0, 0.5, 1.0}), (std::vector<int>{0, 0, -1}));
    // A one-fix loop never ends and never spins, even far behind.
    EXPECT_EQ(Schedule(one, 1000, true, {1e6}), (std::vector<int>{0}));

    // Time going backwards and equal times count as no gap.
    TrackLog back;
    ASSERT_TRUE(ParseTrackLog("zarnlog 1.0 Sat Jan  1 12:00:00 2000\n"
                              "1 1 2 3 4 1/1/2000 12:00:05\n"
                              "1 1 3 3 4 1/1/2000 12:00:01\n"
                              "1 1 4 3 4 1/1/2000 12:00:01\n"
                              "1 1 5 3 4 1/1/2000 12:00:03\n",
                              back, error));
    EXPECT_EQ(Schedule(back, 1, false, {0, 1.9, 2.0, 3.0}), (std::vector<int>{2, 2, 3, -1}));
}

}  // namespace
