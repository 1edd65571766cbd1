// Playing a track log back: the delay rules, stepping through sections, the section-end
// stop, rewind and skip, and the line reader that playback and the server's replay share.
#include "tests/testutil/testutil.h"
#include "tracklog/track_playback.h"
#include "tracklog/tracklog_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

using namespace zarn::test;

namespace {

struct FileCloser {
    void operator()(std::FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The log text in a file, opened for playback.
struct Played {
    TempDir dir;
    File file;
    TrackPlayback p;
    explicit Played(const std::string &text)
    {
        const std::string path = dir.file("log.zlog");
        write_file(path, text);
        file.reset(std::fopen(path.c_str(), "rb"));
        PlaybackOpen(p, file.get(), static_cast<long>(text.size()));
    }
};

const char kTwoSections[] =
    "zarnlog 1.0 Thu Dec 31 23:59:58 1998\n"
    "1 45.500000 -122.600000 0.0 60 12/31/1998 23:59:58\n"
    "1 45.500100 -122.600000 1.0 61 12/31/1998 23:59:59\n"
    "1 45.500200 -122.600000 1.0 61 12/31/1998 23:59:59\n"   // same time: no delay
    "1 45.500300 -122.600000 1.0 62 01/01/1999 00:00:04\n"   // 5 s later
    "end Fri Jan  1 00:00:05 1999\n"
    "zarnlog 1.0 Sat Jan  2 03:04:05 1999\n"
    "2 -37.784788 175.314897 1.3 60 01/02/1999 03:04:05\n"
    "2 -37.784800 175.314900 1.3 60 01/02/1999 03:04:06\n";  // no end line: the program died

TEST(TrackPlayback, DelayRules)
{
    struct Case {
        int gap_s, speed, want_ms;
    } cases[] = {
        {1, 10, 100},   // one second apart at x10
        {1, 1, 1000},   // one second at x1: the longest gap kept
        {5, 1, 100},    // longer gaps are shortened
        {5, 10, 500},
        {2, 100, 20},
        {0, 1, 0},      // equal times: no delay
        {-3, 10, 100},  // a backward time is shortened too
        {7, 3, 100},    // 2333 ms is above a second
        {1, 3, 333},    // truncated to whole milliseconds
    };
    for (const Case &c : cases)
        EXPECT_EQ(PlaybackDelayMs(1000, 1000 + c.gap_s, c.speed), c.want_ms)
            << c.gap_s << " s at x" << c.speed;
}

TEST(TrackPlayback, StepsThroughSectionsWithScaledGaps)
{
    Played pl(kTwoSections);
    TrackPlayback &p = pl.p;
    ASSERT_TRUE(PlaybackFindSection(p));
    EXPECT_EQ(PlaybackSectionText(p), "Section: Thu Dec 31 23:59:58 1998");
    EXPECT_EQ(PlaybackProgress(p), 37 * 100 / int(sizeof kTwoSections - 1));

    GpsFix fix;
    fix.status = -1;
    fix.mode = 3;
    p.playing = 1;
    struct Want {
        PlaybackStepKind kind;
        bool schedule;
        int delay;
        double lat;
    } wants[] = {
        {PlaybackStepKind::record, true, 0, 45.5},        // first of the run: at once
        {PlaybackStepKind::record, true, 100, 45.5001},   // 1 s at x10
        {PlaybackStepKind::record, true, 0, 45.5002},
        {PlaybackStepKind::record, true, 500, 45.5003},   // 5 s at x10
        {PlaybackStepKind::section_end, true, 10, 45.5003},
        {PlaybackStepKind::section_start, true, 10, 45.5003},
        {PlaybackStepKind::record, true, 100, -37.784788},  // a day later: shortened
        {PlaybackStepKind::record, true, 100, -37.7848},
        {PlaybackStepKind::end_of_file, false, 0, -37.7848},
    };
    int step_no = 0;
    for (const Want &w : wants) {
        const PlaybackStep s = PlaybackNextStep(p, fix);
        SCOPED_TRACE("step " + std::to_string(step_no++));
        EXPECT_EQ(s.kind, w.kind);
        EXPECT_EQ(s.schedule, w.schedule);
        EXPECT_EQ(s.delay_ms, w.delay);
        EXPECT_EQ(s.bell, w.kind == PlaybackStepKind::section_end);
        EXPECT_DOUBLE_EQ(fix.lat, w.lat);
        EXPECT_EQ(fix.mode, 0);
    }
    EXPECT_EQ(p.playing, 0);
    EXPECT_EQ(PlaybackProgress(p), 100);
    EXPECT_EQ(PlaybackSectionText(p), "Section: Sat Jan  2 03:04:05 1999");
    EXPECT_EQ(fix.status, 2);
    EXPECT_DOUBLE_EQ(fix.lon, 175.3149);
    EXPECT_DOUBLE_EQ(fix.speed, 1.3);
    EXPECT_DOUBLE_EQ(fix.altitude, 60);
    EXPECT_STREQ(fix.dateText, "01/02/1999");
    EXPECT_STREQ(fix.timeText, "03:04:06");
}

TEST(TrackPlayback, SectionEndStopHaltsAndPlayResumesWithoutDelay)
{
    Played pl(kTwoSections);
    TrackPlayback &p = pl.p;
    p.stop_at_section_end = true;
    ASSERT_TRUE(PlaybackFindSection(p));
    GpsFix fix;
    p.playing = 1;
    PlaybackStep s;
    int records = 0;
    while ((s = PlaybackNextStep(p, fix)).kind == PlaybackStepKind::record) ++records;
    EXPECT_EQ(records, 4);
    EXPECT_EQ(s.kind, PlaybackStepKind::section_end);
    EXPECT_TRUE(s.bell);
    EXPECT_FALSE(s.schedule);
    EXPECT_EQ(p.playing, 0);
    EXPECT_EQ(PlaybackSectionText(p), "Section: Thu Dec 31 23:59:58 1998");

    p.playing = 1;  // "play" again
    s = PlaybackNextStep(p, fix);
    EXPECT_EQ(s.kind, PlaybackStepKind::section_start);
    EXPECT_EQ(PlaybackSectionText(p), "Section: Sat Jan  2 03:04:05 1999");
    s = PlaybackNextStep(p, fix);
    EXPECT_EQ(s.kind, PlaybackStepKind::record);
    EXPECT_EQ(s.delay_ms, 0);
    EXPECT_EQ(p.playing, 2);
    EXPECT_DOUBLE_EQ(fix.lat, -37.784788);
}

TEST(TrackPlayback, SkipRewindAndFilesWithoutSections)
{
    Played pl(kTwoSections);
    TrackPlayback &p = pl.p;
    ASSERT_TRUE(PlaybackFindSection(p));
    ASSERT_TRUE(PlaybackFindSection(p));  // "ff" to the second section
    EXPECT_EQ(PlaybackSectionText(p), "Section: Sat Jan  2 03:04:05 1999");
    EXPECT_FALSE(PlaybackFindSection(p));  // "ff" on the last one: the end of the file
    EXPECT_EQ(PlaybackProgress(p), 100);
    ASSERT_TRUE(PlaybackRewind(p));
    EXPECT_EQ(PlaybackSectionText(p), "Section: Thu Dec 31 23:59:58 1998");
    GpsFix fix;
    p.playing = 1;
    EXPECT_EQ(PlaybackNextStep(p, fix).kind, PlaybackStepKind::record);
    EXPECT_DOUBLE_EQ(fix.lat, 45.5);

    for (const char *text : {"", "1 45.5 -122.6 0 60 12/31/1998 23:59:58\nend Fri Jan  1\n",
                             " zarnlog 1.0 Thu Dec 31 23:59:58 1998\n"}) {
        Played none(text);
        EXPECT_FALSE(PlaybackFindSection(none.p)) << text;
        EXPECT_EQ(PlaybackProgress(none.p), 100);
    }
    // A header whose time does not read still opens a section.
    Played odd("zarnlog 2.0 someday\n1 1 2 3 4 01/01/2000 00:00:00\n");
    ASSERT_TRUE(PlaybackFindSection(odd.p));
    EXPECT_EQ(PlaybackSectionText(odd.p), "Section: ?");
}

TEST(TrackPlayback, BrokenRecordsKeepTheFieldsTheyDoNotReach)
{
    Played pl("zarnlog 1.0 Thu Dec 31 23:59:58 1998\n"
              "1 45.5 -122.6 2.0 60 12/31/1998 23:59:58\n"
              "2 46.5 x\n"                                  // lat read, the rest kept
              "3 47.5 -121 1 1 12/31/1998 garbage\n"        // time unreadable
              "1 48.5 -120 1 1 12/31/1998 23:59:59\n" +
              std::string(300, '7') + "\n"                  // overlong: nothing taken
              "1 49.5 -119 1 1 12/31/1998 23:59:59\n");
    TrackPlayback &p = pl.p;
    p.speed = 1;
    ASSERT_TRUE(PlaybackFindSection(p));
    GpsFix fix;
    p.playing = 1;
    EXPECT_EQ(PlaybackNextStep(p, fix).delay_ms, 0);
    PlaybackStep s = PlaybackNextStep(p, fix);
    EXPECT_EQ(fix.status, 2);
    EXPECT_DOUBLE_EQ(fix.lat, 46.5);
    EXPECT_DOUBLE_EQ(fix.lon, -122.6);
    EXPECT_DOUBLE_EQ(fix.speed, 2.0);
    EXPECT_STREQ(fix.timeText, "23:59:58");
    EXPECT_EQ(s.delay_ms, 0);  // the kept time equals the previous one
    s = PlaybackNextStep(p, fix);
    EXPECT_STREQ(fix.timeText, "garbage");
    EXPECT_EQ(s.delay_ms, kPlaybackShortenedDelayMs);
    s = PlaybackNextStep(p, fix);
    EXPECT_EQ(s.delay_ms, 1000);  // measured from the last readable time
    s = PlaybackNextStep(p, fix);
    EXPECT_EQ(s.kind, PlaybackStepKind::record);
    EXPECT_DOUBLE_EQ(fix.lat, 48.5);
    EXPECT_EQ(s.delay_ms, 0);
    PlaybackNextStep(p, fix);
    EXPECT_DOUBLE_EQ(fix.lat, 49.5);
}

TEST(TrackPlayback, WarpCycles)
{
    TrackPlayback p;
    EXPECT_EQ(p.speed, 10);
    EXPECT_EQ(PlaybackWarp(p), 100);
    EXPECT_EQ(PlaybackWarp(p), 1);
    EXPECT_EQ(PlaybackWarp(p), 10);
}

// The reader gives the same lines and offsets from a file and from text.
TEST(TrackLogLineReader, FileAndTextAgree)
{
    const std::string exact(kTrackLogMaxLine, 'a');
    const std::string text = "one\r\ntwo\n\n" + exact + "\r\n" + exact + "b\n" + exact +
                             "\n" + std::string(1000, 'c') + "\nlast without end";
    struct Line {
        std::string text;
        bool overlong;
        long position;
    };
    const std::vector<Line> want = {
        {"one", false, 5},
        {"two", false, 9},
        {"", false, 10},
        {exact, false, 10 + long(exact.size()) + 2},
        {exact, true, 10 + 2 * long(exact.size()) + 4},
        {exact, false, 10 + 3 * long(exact.size()) + 5},
        {std::string(kTrackLogMaxLine, 'c'), true, 10 + 3 * long(exact.size()) + 1006},
        {"last without end", false, long(text.size())},
    };
    TempDir dir;
    write_file(dir.file("t"), text);
    File f(std::fopen(dir.file("t").c_str(), "rb"));
    TrackLogLineReader from_file, from_text;
    TrackLogReaderOnFile(from_file, f.get());
    TrackLogReaderOnText(from_text, text);
    for (TrackLogLineReader *r : {&from_file, &from_text}) {
        SCOPED_TRACE(r->file ? "file" : "text");
        std::string_view line;
        bool overlong = false;
        for (const Line &w : want) {
            ASSERT_TRUE(TrackLogReadLine(*r, line, overlong));
            EXPECT_EQ(line, w.text);
            EXPECT_EQ(overlong, w.overlong);
            EXPECT_EQ(r->position, w.position);
        }
        EXPECT_FALSE(TrackLogReadLine(*r, line, overlong));
        ASSERT_TRUE(TrackLogReaderRewind(*r));
        ASSERT_TRUE(TrackLogReadLine(*r, line, overlong));
        EXPECT_EQ(line, "one");
    }
}

}  // namespace
