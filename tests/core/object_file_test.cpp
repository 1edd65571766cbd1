// The object file: bytes written for stamps and lines, and what the reader makes of files.
#include "objects/object_file.h"
#include "objects/object_list.h"

#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::vector<std::string> messages;   // what the last reading handed back, as the dialog shows it

void clear_list()
{
    objects_delete_unless([](const MapObject &) { return false; });
}

class ObjectFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        clear_list();
        messages.clear();
    }
    void TearDown() override { clear_list(); }

    static ObjectParseResult parse(const std::string &bytes, uint16_t flags = 0)
    {
        const Result<ObjectFileNotes> read = ParseObjectFile(bytes, flags);
        if (!read) messages.push_back(read.failure().message);
        else
            for (const Failure &note : read.value()) messages.push_back(note.message);
        return ObjectParseStatus(read);
    }
    static std::vector<const MapObject *> objects()
    {
        std::vector<const MapObject *> v;
        for (const MapObject *o = object_list.head; o; o = o->next) v.push_back(o);
        return v;
    }
};

// Half a hundredth of a minute: the written precision.
constexpr double kHundredth = 1.0 / 6000.0;

TEST_F(ObjectFile, StampIsWrittenWithTheBlankFlagAndCompactPosition)
{
    struct Case {
        int index;
        double lat, lon;
        const char *bytes;
    } cases[] = {
        {3, 48.1173, 11.516667, "zarn.obj 1\npixmap  3\n\t480703N0113100E\n"},
        {12, -33.8568, 151.2153, "zarn.obj 1\npixmap  12\n\t335140S1511291E\n"},
        {0, 40.6892, -74.04458, "zarn.obj 1\npixmap  0\n\t404135N0740267W\n"},
    };
    for (const Case &c : cases) {
        clear_list();
        MapObject *o = object_append(OBJ_STAMP, OBJ_NEW);
        o->stamp_index = c.index;
        o->latitude = c.lat;
        o->longitude = c.lon;
        EXPECT_EQ(ObjectFileText(object_list), c.bytes) << c.index;
    }
}

TEST_F(ObjectFile, LineIsWrittenLastPointFirstAndReadsBackReversed)
{
    MapObject *line = object_append(OBJ_LINE, OBJ_NEW);
    line->capacity = 500;
    line->points = {{48.10008, 11.50008}, {48.20008, 11.60008}, {48.30008, -0.25008}};
    const std::string text = ObjectFileText(object_list);
    EXPECT_EQ(text, "zarn.obj 1\ncomplex 3\n"
                    "\t481800N0001500W\n\t481200N0113600E\n\t480600N0113000E\n");

    clear_list();
    ASSERT_EQ(parse(text), ObjectParseResult::ok);
    auto got = objects();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->kind, OBJ_LINE);
    EXPECT_EQ(got[0]->capacity, 3);
    ASSERT_EQ(got[0]->count(), 3);
    const double want[3][2] = {{48.30008, -0.25008}, {48.20008, 11.60008}, {48.10008, 11.50008}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(got[0]->points[i].latitude, want[i][0], kHundredth) << i;
        EXPECT_NEAR(got[0]->points[i].longitude, want[i][1], kHundredth) << i;
    }
}

TEST_F(ObjectFile, FileReadAndWrittenAgainKeepsItsBytes)
{
    const std::string file = "zarn.obj 1\n"
                             "pixmap  3\n\t480703N0113100E\n"
                             "complex 2\n\t003000S1795959W\n\t895959N0000001E\n"
                             "pixmap  15\n\t000000N0000000E\n";
    ASSERT_EQ(parse(file), ObjectParseResult::ok);
    // The reader reverses lines, so one read and write turns the line round; two restore it.
    const std::string once = ObjectFileText(object_list);
    clear_list();
    ASSERT_EQ(parse(once), ObjectParseResult::ok);
    EXPECT_EQ(ObjectFileText(object_list), file);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ObjectFile, PositionJustSouthOfTheEquatorKeepsItsSign)
{
    MapObject *o = object_append(OBJ_STAMP, 0);
    o->stamp_index = 1;
    o->latitude = -0.5;
    o->longitude = -0.75;
    const std::string text = ObjectFileText(object_list);
    EXPECT_EQ(text, "zarn.obj 1\npixmap  1\n\t003000S0004500W\n");
    clear_list();
    ASSERT_EQ(parse(text), ObjectParseResult::ok);
    ASSERT_NE(object_list.head, nullptr);
    EXPECT_NEAR(object_list.head->latitude, -0.5, 1e-9);
    EXPECT_NEAR(object_list.head->longitude, -0.75, 1e-9);
}

TEST_F(ObjectFile, CompactValuesDecodeAsDegreesMinutesAndHundredths)
{
    struct Case {
        double v;
        char letter, negative;
        double want;
    } cases[] = {
        {480703, 'N', 'S', 48 + 7.03 / 60}, {480703, 'S', 'S', -(48 + 7.03 / 60)},
        {1795959, 'W', 'W', -(179 + 59.59 / 60)}, {1795959, 'E', 'W', 179 + 59.59 / 60},
        {3000, 'S', 'S', -0.5}, {0, 'N', 'S', 0.0},
        // Any letter but the negative one is positive, as the reader has always taken it.
        {450000, 'x', 'S', 45.0},
    };
    for (const Case &c : cases)
        EXPECT_NEAR(DecodeCompactCoordinate(c.v, c.letter, c.negative), c.want, 1e-9) << c.v;
}

TEST_F(ObjectFile, OtherHeadersAreRefusedAndReadNothing)
{
    for (const char *file : {"zarn.obj 2\npixmap  3\n\t480703N0113100E\n",
                             "zarn.obj 1\r\npixmap  3\n\t480703N0113100E\n",
                             "zarn.obj 1", "", "pixmap  3\n\t480703N0113100E\n"}) {
        messages.clear();
        EXPECT_EQ(parse(file), ObjectParseResult::bad_version) << file;
        EXPECT_EQ(object_list.head, nullptr) << file;
        ASSERT_EQ(messages.size(), 1u) << file;
        EXPECT_EQ(messages[0], "Can't read the object file.\nIncorrect version.\n");
    }
}

TEST_F(ObjectFile, StampIndexOutsideTheTableCreatesNothingAndSkipsItsPosition)
{
    const std::string file = "zarn.obj 1\n"
                             "pixmap 16\n\t100000N0100000E\n"
                             "pixmap -1\n\t110000N0110000E\n"
                             "pixmap  15\n\t120000N0120000E\n";
    // Both stamps are lost to a rewrite, so the file counts as damaged.
    ASSERT_EQ(parse(file), ObjectParseResult::damaged);
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_EQ(messages[0], "Invalid pixmap index 16!\nNothing will be drawn.\n");
    EXPECT_EQ(messages[1], "Invalid pixmap index -1!\nNothing will be drawn.\n");
    EXPECT_EQ(messages[2], "The object file is damaged; what could not be read:\n"
                           "line 2: a stamp of an unknown kind\nline 4: a stamp of an unknown kind\n");
    auto got = objects();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->stamp_index, 15);
    EXPECT_NEAR(got[0]->latitude, 12.0, 1e-9);
}

TEST_F(ObjectFile, RoutesAndImportedObjectsAreNeverWritten)
{
    object_append(OBJ_ROUTE, OBJ_NEW)->waypoints.resize(2);
    MapObject *imported = object_append(OBJ_STAMP, OBJ_IMPORTED);
    imported->stamp_index = 4;
    MapObject *imported_line = object_append(OBJ_LINE, OBJ_IMPORTED);
    imported_line->points.resize(2);
    object_append(OBJ_LINE, OBJ_NEW);  // ended with no point: written with no coordinates
    EXPECT_EQ(ObjectFileText(object_list), "zarn.obj 1\ncomplex 0\n");
}

TEST_F(ObjectFile, MarkerFileObjectsCarryTheImportedFlag)
{
    const std::string file = "zarn.obj 1\npixmap  2\n\t100000N0100000E\ncomplex 1\n\t0N0E\n";
    ASSERT_EQ(parse(file, OBJ_IMPORTED), ObjectParseResult::ok);
    ASSERT_EQ(parse(file, OBJ_IMPORTED), ObjectParseResult::ok);
    auto got = objects();
    ASSERT_EQ(got.size(), 4u);   // imported twice, two copies
    for (const MapObject *o : got) EXPECT_EQ(o->flags, OBJ_IMPORTED);
    EXPECT_EQ(ObjectFileText(object_list), kObjectFileHeader);
}

TEST_F(ObjectFile, DamagedLinesKeepWhatWasRead)
{
    // A count larger than the points that follow: the line keeps the points it has and the
    // next keyword line is still read. A line of no points and a keyword with no number
    // make nothing; comment lines are skipped. Each lost record is named by its line.
    const std::string file = "zarn.obj 1\n"
                             "# a comment\n"
                             "complex 2000000000\n\t100000N0100000E\n\t110000N0110000E\n"
                             "pixmap  4\n\t120000N0120000E\n"
                             "complex 0\n"
                             "complex x\n\t130000N0130000E\n"
                             "pixmap\n\t140000N0140000E\n"
                             "complex 3\n\tnonsense\n"
                             "pixmap  5\n\t150000N";
    ASSERT_EQ(parse(file), ObjectParseResult::damaged);
    auto got = objects();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->kind, OBJ_LINE);
    EXPECT_EQ(got[0]->count(), 2);
    EXPECT_EQ(got[1]->kind, OBJ_STAMP);
    EXPECT_EQ(got[1]->stamp_index, 4);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "The object file is damaged; what could not be read:\n"
                           "line 3: a line of 2000000000 points has only 2 readable\n"
                           "line 9: a line without a point count\n"
                           "line 11: a stamp without a number\n"
                           "line 13: a line of 3 points has only 0 readable\n"
                           "line 15: a stamp without a readable position\n");
}

// A damaged point or a file cut mid-point: what was read is kept, the fault is named with
// its line, and the result says the file was only partly read (so it is not rewritten
// without the user's yes). A whole file is "ok" with no message.
TEST_F(ObjectFile, DamageIsReportedWithItsLine)
{
    struct Case {
        const char *file;
        ObjectParseResult want;
        std::vector<int> counts;   // points of each object read (1 for a stamp)
        const char *said;          // the damage lines of the message, "" for none
    };
    const Case cases[] = {
        {"zarn.obj 1\ncomplex 4\n\t100000N0100000E\n\t110000N0110000E\ngarbage\n"
         "\t130000N0130000E\npixmap  3\n\t140000N0140000E\n",
         ObjectParseResult::damaged, {2, 1}, "line 2: a line of 4 points has only 2 readable\n"},
        {"zarn.obj 1\ncomplex 3\n\t100000N0100000E\n\t1100",
         ObjectParseResult::damaged, {1}, "line 2: a line of 3 points has only 1 readable\n"},
        {"zarn.obj 1\npixmap  3\n\t140000N0140000E\n\t150000N0150000E\n",
         ObjectParseResult::damaged, {1}, "line 4: not a stamp, a line or one of their points\n"},
        {"zarn.obj 1\ncomplex 2\n\t100000N0100000E\n\t110000N0110000E\n\n# kept\n",
         ObjectParseResult::ok, {2}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        while (object_list.head) object_delete(object_list.head);
        messages.clear();
        EXPECT_EQ(parse(c.file), c.want);
        std::vector<int> counts;
        for (const MapObject *o : objects()) counts.push_back(o->kind == OBJ_STAMP ? 1 : o->count());
        EXPECT_EQ(counts, c.counts);
        if (*c.said) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0], std::string("The object file is damaged; what could not be read:\n") + c.said);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
}

TEST_F(ObjectFile, FileBytesAreReadWholeOrNotAtAll)
{
    zarn::test::TempDir dir;
    const std::string path = ObjectFilePath(dir.path());
    EXPECT_EQ(path, dir.path() + "/zarn.obj");
    std::string bytes = "stale";
    errno = 0;
    EXPECT_FALSE(ReadObjectFileBytes(path.c_str(), bytes));
    EXPECT_EQ(errno, ENOENT);
    std::string big(200000, 'x');
    zarn::test::write_file(path, big);
    ASSERT_TRUE(ReadObjectFileBytes(path.c_str(), bytes));
    EXPECT_EQ(bytes, big);
}

}  // namespace
