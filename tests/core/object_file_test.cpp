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

std::vector<std::string> messages;
void keep_message(const char *text) { messages.emplace_back(text); }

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
        return ParseObjectFile(bytes, flags, keep_message);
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
    ASSERT_EQ(parse(file), ObjectParseResult::ok);
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], "Invalid pixmap index 16!\nNothing will be drawn.\n");
    EXPECT_EQ(messages[1], "Invalid pixmap index -1!\nNothing will be drawn.\n");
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
    // make nothing; other lines are ignored.
    const std::string file = "zarn.obj 1\n"
                             "# a comment\n"
                             "complex 2000000000\n\t100000N0100000E\n\t110000N0110000E\n"
                             "pixmap  4\n\t120000N0120000E\n"
                             "complex 0\n"
                             "complex x\n\t130000N0130000E\n"
                             "pixmap\n\t140000N0140000E\n"
                             "complex 3\n\tnonsense\n"
                             "pixmap  5\n\t150000N";
    ASSERT_EQ(parse(file), ObjectParseResult::ok);
    auto got = objects();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0]->kind, OBJ_LINE);
    EXPECT_EQ(got[0]->count(), 2);
    EXPECT_EQ(got[1]->kind, OBJ_STAMP);
    EXPECT_EQ(got[1]->stamp_index, 4);
    EXPECT_TRUE(messages.empty());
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
