// zarn-tool track: a trip through waypoints as a track log the replay and playback can read.
#include "tests/testutil/testutil.h"
#include "tracklog/tracklog_format.h"

#include <gtest/gtest.h>

using zarn::test::run;

TEST(ToolTrack, OneFixASecondAtTheGivenSpeed)
{
    // One nautical mile north at 36 knots takes 100 seconds.
    auto r = run({ZARN_TOOL_BIN, "track", "--knots", "36", "--start", "0"},
                 "# start and end\n10 20\n10.016666667 20\n");
    ASSERT_EQ(r.status, 0) << r.err;
    TrackLog log;
    std::string error;
    ASSERT_TRUE(ParseTrackLog(r.out, log, error)) << error;
    EXPECT_EQ(log.sections, 1);
    EXPECT_EQ(log.skipped_lines, 0);
    const auto &fixes = log.fixes;
    ASSERT_NEAR(static_cast<double>(fixes.size()), 101, 1);
    EXPECT_DOUBLE_EQ(fixes.front().record.lat, 10);
    EXPECT_NEAR(fixes.back().record.lat, 10.016667, 1e-6);
    EXPECT_EQ(fixes.back().record.speed, 0);
    EXPECT_STREQ(fixes.front().record.dateText, "01/01/1970");
    EXPECT_STREQ(fixes.front().record.timeText, "00:00:00");
    EXPECT_EQ(fixes[1].time - fixes[0].time, 1);
    EXPECT_NE(r.out.find("\nend Thu Jan  1 00:01:"), std::string::npos) << r.out.substr(r.out.size() - 40);
}

TEST(ToolTrack, BadWaypointsAreRefused)
{
    auto r = run({ZARN_TOOL_BIN, "track"}, "10 20\nnorth east\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("not a \"LAT LON\" line"), std::string::npos) << r.err;
    EXPECT_EQ(run({ZARN_TOOL_BIN, "track"}, "10 20\n").status, 1);
}

// Speeds and start times the log cannot hold are refused before anything is written.
TEST(ToolTrack, OutOfRangeArgumentsAreRefused)
{
    const std::string trip = "10 20\n10.01 20\n";
    const struct {
        std::vector<std::string> args;
        const char *message;
    } cases[] = {
        {{"--knots", "0"}, "--knots must be positive"},
        {{"--knots", "nan"}, "--knots must be positive"},
        {{"--knots", "inf"}, "--knots must be positive"},
        {{"--knots", "12kn"}, "--knots must be positive"},
        {{"--knots", "1e-9"}, "more than a year of fixes"},
        {{"--start", "99999999999999999"}, "--start must be seconds since 1970"},
        {{"--start", "-1"}, "--start must be seconds since 1970"},
        {{"--start", "1e9"}, "--start must be seconds since 1970"},
        {{"--start", "253402300799"}, "would end after the year 9999"},
    };
    for (const auto &c : cases) {
        std::vector<std::string> argv = {ZARN_TOOL_BIN, "track"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        auto r = run(argv, trip);
        EXPECT_EQ(r.status, 2) << c.args[0] << " " << c.args[1];
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << c.args[0] << " " << c.args[1];
    }
    // The last dated day still works.
    auto r = run({ZARN_TOOL_BIN, "track", "--start", "253402200000"}, trip);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("12/30/9999 20:00:00"), std::string::npos);
}
