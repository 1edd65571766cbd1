// Recording a track log: sections, records only on change, the stop's repeated record and
// end line, appending sessions, and the refusal of an unwritable file.
#include "tests/testutil/testutil.h"
#include "tracklog/track_recorder.h"
#include "tracklog/tracklog_format.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sstream>
#include <vector>

using namespace zarn::test;

namespace {

GpsFix fix_at(int status, double lat, double lon, double speed, double alt, const char *date,
              const char *time)
{
    GpsFix f;
    f.status = status;
    f.lat = lat;
    f.lon = lon;
    f.speed = speed;
    f.altitude = alt;
    std::snprintf(f.dateText, sizeof f.dateText, "%s", date);
    std::snprintf(f.timeText, sizeof f.timeText, "%s", time);
    return f;
}

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

constexpr std::time_t kStart = 915148798;  // Thu Dec 31 23:59:58 1998
constexpr std::time_t kStop = 915246245;   // Sat Jan  2 03:04:05 1999

TEST(TrackRecorder, RecordsChangesOnlyAndRepeatsTheLastAtTheStop)
{
    TempDir dir;
    const std::string path = dir.file("trip.zlog");
    TrackRecorder r;
    int err = 0;
    ASSERT_TRUE(TrackRecorderStart(r, path, kStart, err)) << std::strerror(err);
    EXPECT_TRUE(TrackRecorderActive(r));

    struct Tick {
        GpsFix fix;
        TrackRecorderPoll want;
    } ticks[] = {
        // Not connected and no fix yet: nothing written.
        {fix_at(-1, 45.5, -122.6, 0, 60, "12/31/1998", "23:59:58"), TrackRecorderPoll::idle},
        {fix_at(0, 45.5, -122.6, 0, 60, "12/31/1998", "23:59:59"), TrackRecorderPoll::idle},
        {fix_at(1, 45.5, -122.6, 0, 60, "12/31/1998", "23:59:59"), TrackRecorderPoll::written},
        // Standing still: a new time alone, or changes below the printed precision, are no record.
        {fix_at(1, 45.5, -122.6, 0, 60, "01/01/1999", "00:00:00"), TrackRecorderPoll::unchanged},
        {fix_at(1, 45.5000004, -122.6, 0.04, 60.4, "01/01/1999", "00:00:01"),
         TrackRecorderPoll::unchanged},
        {fix_at(2, 45.5, -122.6, 0, 60, "01/01/1999", "00:00:02"), TrackRecorderPoll::written},
        {fix_at(2, 45.500001, -122.6, 0, 60, "01/01/1999", "00:00:03"), TrackRecorderPoll::written},
    };
    for (const Tick &t : ticks) {
        EXPECT_EQ(TrackRecorderAddFix(r, t.fix, err), t.want) << t.fix.timeText;
    }
    // Every record is in the file before the stop: nothing waits in a buffer.
    const std::vector<std::string> before = lines_of(read_file(path));
    ASSERT_EQ(before.size(), 4u);

    const GpsFix at_stop = fix_at(2, 45.6, -122.7, 3, 70, "01/02/1999", "03:04:05");
    ASSERT_TRUE(TrackRecorderStop(r, at_stop, kStop, err));
    EXPECT_FALSE(TrackRecorderActive(r));
    EXPECT_EQ(lines_of(read_file(path)), (std::vector<std::string>{
        "zarnlog 1.0 Thu Dec 31 23:59:58 1998",
        "1 45.500000 -122.600000 0.0 60 12/31/1998 23:59:59",
        "2 45.500000 -122.600000 0.0 60 01/01/1999 00:00:02",
        "2 45.500001 -122.600000 0.0 60 01/01/1999 00:00:03",
        // The composed record again, with the date and time current at the stop.
        "2 45.500001 -122.600000 0.0 60 01/02/1999 03:04:05",
        "end Sat Jan  2 03:04:05 1999",
    }));
    // Stopped: further ticks and stops do nothing.
    EXPECT_EQ(TrackRecorderAddFix(r, at_stop, err), TrackRecorderPoll::idle);
    EXPECT_TRUE(TrackRecorderStop(r, at_stop, kStop, err));
    EXPECT_EQ(lines_of(read_file(path)).size(), 6u);
}

TEST(TrackRecorder, SessionsAppendSectionsAndAnEmptyOneHasOnlyHeaderAndEnd)
{
    TempDir dir;
    const std::string path = dir.file("two.zlog");
    TrackRecorder r;
    int err = 0;
    const GpsFix a = fix_at(1, 10, 20, 1.5, 3, "05/06/2020", "07:08:09");
    ASSERT_TRUE(TrackRecorderStart(r, path, kStart, err));
    ASSERT_EQ(TrackRecorderAddFix(r, a, err), TrackRecorderPoll::written);
    ASSERT_TRUE(TrackRecorderStop(r, a, kStart + 5, err));
    // A stop right after a start, before any fix: header and end only.
    ASSERT_TRUE(TrackRecorderStart(r, path, kStop, err));
    ASSERT_TRUE(TrackRecorderStop(r, a, kStop + 1, err));
    // The record text of the first session does not carry over: a new session writes it.
    ASSERT_TRUE(TrackRecorderStart(r, path, kStop + 10, err));
    EXPECT_EQ(TrackRecorderAddFix(r, a, err), TrackRecorderPoll::written);
    ASSERT_TRUE(TrackRecorderStop(r, a, kStop + 11, err));

    const std::string text = read_file(path);
    EXPECT_EQ(lines_of(text), (std::vector<std::string>{
        "zarnlog 1.0 Thu Dec 31 23:59:58 1998",
        "1 10.000000 20.000000 1.5 3 05/06/2020 07:08:09",
        "1 10.000000 20.000000 1.5 3 05/06/2020 07:08:09",
        "end Fri Jan  1 00:00:03 1999",
        "zarnlog 1.0 Sat Jan  2 03:04:05 1999",
        "end Sat Jan  2 03:04:06 1999",
        "zarnlog 1.0 Sat Jan  2 03:04:15 1999",
        "1 10.000000 20.000000 1.5 3 05/06/2020 07:08:09",
        "1 10.000000 20.000000 1.5 3 05/06/2020 07:08:09",
        "end Sat Jan  2 03:04:16 1999",
    }));
    // What was recorded reads back as three sections with the fixes in order.
    TrackLog log;
    std::string error;
    ASSERT_TRUE(ParseTrackLog(text, log, error));
    EXPECT_EQ(log.sections, 3);
    EXPECT_EQ(log.skipped_lines, 0);
    EXPECT_EQ(log.fixes.size(), 4u);
}

TEST(TrackRecorder, AnUnwritableFileIsRefusedWithItsError)
{
    TempDir dir;
    TrackRecorder r;
    int err = 0;
    EXPECT_FALSE(TrackRecorderStart(r, dir.file("no/such/dir/x.zlog"), kStart, err));
    EXPECT_EQ(err, ENOENT);
    EXPECT_FALSE(TrackRecorderActive(r));
    EXPECT_FALSE(TrackRecorderStart(r, dir.path(), kStart, err));  // a directory
    EXPECT_EQ(err, EISDIR);
    EXPECT_FALSE(TrackRecorderActive(r));
}

TEST(TrackRecorder, AFullDiskStopsTheRecordingWithTheError)
{
    if (!file_exists("/dev/full")) GTEST_SKIP() << "needs /dev/full";
    TrackRecorder r;
    int err = 0;
    // The header cannot reach the device: the start fails instead of recording into nothing.
    EXPECT_FALSE(TrackRecorderStart(r, "/dev/full", kStart, err));
    EXPECT_EQ(err, ENOSPC);
    EXPECT_FALSE(TrackRecorderActive(r));
}

}  // namespace
