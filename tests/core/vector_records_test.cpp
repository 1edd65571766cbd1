// Records of the vector data directory read back exactly as written, every length checked:
// index lines, object records and their vertices, places; box tests and feature matching.
#include "vector/boxes.h"
#include "vector/vmap_records.h"
#include "vector/vmap_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

const uint8_t *bytes(const std::string &s) { return reinterpret_cast<const uint8_t *>(s.data()); }

TEST(VectorRecords, IndexLines)
{
    struct Case {
        const char *line;
        bool ok;
        int32_t west, north;
        const char *code, *name;
    } cases[] = {
        {"-88474595 30222501 -84892480 35008323 01 ALABAMA", true, -88474595, 35008323, "01", "ALABAMA"},
        {"-1 -2 3 4 56 NEW YORK", true, -1, 4, "56", "NEW YORK"},
        {"-1 -2 3 4 5x NEW", false, 0, 0, "", ""},           // code must be digits
        {"-1 -2 3 NEVADA", false, 0, 0, "", ""},              // too few fields
        {"abc 1 2 3 01 OHIO", false, 0, 0, "", ""},           // not a number
        {"-999999999 1 2 3 01 OHIO", false, 0, 0, "", ""},    // beyond the globe
        {"", false, 0, 0, "", ""},
    };
    for (const auto &c : cases) {
        IndexLine il;
        Result<void> read = ParseIndexLine(c.line, il);
        const bool ok = read.ok();
        const std::string err = ok ? "" : read.failure().message;
        EXPECT_EQ(ok, c.ok) << c.line;
        if (ok) {
            EXPECT_EQ(il.box.west, c.west);
            EXPECT_EQ(il.box.north, c.north);
            EXPECT_STREQ(il.code, c.code);
            EXPECT_STREQ(il.name, c.name);
            EXPECT_EQ(err, "");
        } else {
            EXPECT_EQ(err, std::string("  invalid index line: ") + c.line);
        }
    }
}

TEST(VectorRecords, ObjectsReadBackAsWritten)
{
    LayerWriter w;
    w.add(4, "A41", "Main Street", {{{-77000000, 38900000}, {-76990000, 38910000}}, {{1, 2}, {3, 4}, {5, 6}}});
    w.add_empty({0, 0, 1, 1});
    const std::string &obj = w.object_bytes(), &sum = w.summary_bytes();
    ASSERT_EQ(sum.size(), 64u);
    SummaryRecord r0 = ReadSummaryRecord(bytes(sum)), r1 = ReadSummaryRecord(bytes(sum) + 32);
    EXPECT_EQ(r0.offset, 0);
    EXPECT_EQ(r0.box.west, -77000000);
    EXPECT_EQ(r0.box.south, 2);
    EXPECT_EQ(r0.box.north, 38910000);
    EXPECT_EQ(r1.offset, -1);

    ObjectHeader h;
    ASSERT_TRUE(ReadObjectHeader(bytes(obj), obj.size(), 0, h));
    EXPECT_EQ(h.type, 4);
    EXPECT_STREQ(h.code, "A41");
    VertexReader vr(h.vertices, h.vertices_size);
    EXPECT_EQ(vr.count(), 5u);
    int32_t lon, lat;
    bool part;
    std::string seen;
    while (vr.next(lon, lat, part)) seen += std::to_string(lon) + "," + std::to_string(lat) + (part ? "* " : " ");
    EXPECT_EQ(seen, "-77000000,38900000* -76990000,38910000 1,2* 3,4 5,6 ");
}

TEST(VectorRecords, AttributesAfterAVertexAreSkippedByTheirMask)
{
    // Two vertices, the first carrying three attribute values (mask 0b1011).
    std::string block;
    PutBE32(block, 2);
    PutBE32(block, 0x80000000u | 180000010u);
    PutBE32(block, 90000020u);
    block += std::string("\x00\x0b", 2);
    block.append(12, '\x7f');
    PutBE32(block, 180000030u);
    PutBE32(block, 90000040u);
    block += std::string("\x00\x00", 2);
    VertexReader vr(bytes(block), block.size());
    int32_t lon, lat;
    bool part;
    ASSERT_TRUE(vr.next(lon, lat, part));
    EXPECT_EQ(lon, 10);
    EXPECT_TRUE(part);
    ASSERT_TRUE(vr.next(lon, lat, part));
    EXPECT_EQ(lon, 30);
    EXPECT_EQ(lat, 40);
    EXPECT_FALSE(part);
    EXPECT_FALSE(vr.next(lon, lat, part));
    // A block cut inside a vertex ends there.
    VertexReader cut(bytes(block), block.size() - 3);
    ASSERT_TRUE(cut.next(lon, lat, part));
    EXPECT_FALSE(cut.next(lon, lat, part));
}

TEST(VectorRecords, ARecordReachingPastItsFileIsRefusedWithTheSizes)
{
    LayerWriter w;
    w.add(5, "F10", "Somewhere", {{{0, 0}, {10, 0}, {10, 10}}});
    const std::string obj = w.object_bytes();
    struct Case {
        size_t size;
        int64_t offset;
        const char *message;
    } cases[] = {
        {obj.size() - 1, 0, "file size = 113, offset = 0, size = 114"},
        {obj.size(), 200, "file size = 114, offset = 200, size = 4"},
        {obj.size(), -5, "file size = 114, offset = -5, size = 4"},
    };
    ASSERT_EQ(obj.size(), 114u);   // 68 fixed, 9 + 1 + 2 texts and gap, 4 + 3 x 10 vertices
    for (const auto &c : cases) {
        ObjectHeader h;
        Result<void> read = ReadObjectHeader(bytes(obj), c.size, c.offset, h);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.failure().message, c.message);
    }
    // A name length that runs past the object's own length.
    std::string bad = obj;
    bad[67] = char(120);
    ObjectHeader h;
    Result<void> read = ReadObjectHeader(bytes(bad), bad.size(), 0, h);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.failure().message, "file size = 114, offset = 0, size = 114");
}

TEST(VectorRecords, PlacesWalkStopsAtABrokenRecord)
{
    std::string file = PlacesBytes({{38900000, -77000000, 700000, "Washington"}, {1, 2, 3, "X"}});
    file.push_back('\x01');   // a record shorter than its header
    size_t at = kPlacesHeaderSize;
    PlaceRecord r;
    ASSERT_TRUE(NextPlaceRecord(bytes(file), file.size(), &at, r));
    EXPECT_EQ(std::string(r.name, r.name_len), "Washington");
    EXPECT_EQ(r.importance, 700000);
    ASSERT_TRUE(NextPlaceRecord(bytes(file), file.size(), &at, r));
    EXPECT_EQ(r.lon, 2);
    EXPECT_FALSE(NextPlaceRecord(bytes(file), file.size(), &at, r));
    // A length byte that claims more than the file holds.
    std::string longer = PlacesBytes({{0, 0, 0, "Name"}});
    longer[kPlacesHeaderSize + 12] = char(100);
    at = kPlacesHeaderSize;
    EXPECT_FALSE(NextPlaceRecord(bytes(longer), longer.size(), &at, r));
}

TEST(VectorBoxes, MeetingAcross180Degrees)
{
    const int32_t D = 1000000;
    struct Case {
        int32_t w, s, e, n, vw, vs, ve, vn;
        bool meet;
    } cases[] = {
        {0, 0, 10 * D, 10 * D, 5 * D, 5 * D, 20 * D, 20 * D, true},
        {0, 0, 10 * D, 10 * D, 10 * D, 0, 20 * D, 10 * D, true},      // touching in longitude
        {0, 0, 10 * D, 10 * D, 0, 10 * D, 10 * D, 20 * D, false},     // touching in latitude
        {0, 0, 10 * D, 10 * D, 11 * D, 0, 20 * D, 10 * D, false},
        // A view from 170E to 170W meets a tile west of 180 and one east of -180.
        {175 * D, 0, 179 * D, 5 * D, 170 * D, -10 * D, -170 * D, 10 * D, true},
        {-179 * D, 0, -175 * D, 5 * D, 170 * D, -10 * D, -170 * D, 10 * D, true},
        {0, 0, 5 * D, 5 * D, 170 * D, -10 * D, -170 * D, 10 * D, false},
        // A crossing tile and an ordinary view, and two crossing boxes.
        {178 * D, 0, -178 * D, 5 * D, -179 * D, 0, -170 * D, 10 * D, true},
        {178 * D, 0, -178 * D, 5 * D, 0, 0, 10 * D, 10 * D, false},
        {178 * D, 0, -178 * D, 5 * D, 179 * D, 0, -100 * D, 10 * D, true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(BoxesMeet(c.w, c.s, c.e, c.n, c.vw, c.vs, c.ve, c.vn), c.meet)
            << c.w / D << " " << c.e / D << " in " << c.vw / D << " " << c.ve / D;
}

TEST(VectorBoxes, WhollyInside)
{
    const int32_t D = 1000000;
    EXPECT_TRUE(WhollyInside(1 * D, 1 * D, 2 * D, 2 * D, 0, 0, 10 * D, 10 * D));
    EXPECT_FALSE(WhollyInside(0, 1 * D, 2 * D, 2 * D, 0, 0, 10 * D, 10 * D));   // on the west edge
    EXPECT_TRUE(WhollyInside(175 * D, 0, 178 * D, 1 * D, 170 * D, -5 * D, -170 * D, 5 * D));
    EXPECT_TRUE(WhollyInside(-178 * D, 0, -175 * D, 1 * D, 170 * D, -5 * D, -170 * D, 5 * D));
    EXPECT_FALSE(WhollyInside(179 * D, 0, -179 * D, 1 * D, 0, -5 * D, 10 * D, 5 * D));
    // A crossing object must fit on both sides of a crossing view.
    EXPECT_TRUE(WhollyInside(179 * D, 0, -179 * D, 1 * D, 170 * D, -5 * D, -170 * D, 5 * D));
    EXPECT_FALSE(WhollyInside(160 * D, 0, -179 * D, 1 * D, 170 * D, -5 * D, -170 * D, 5 * D));
}

TEST(VectorFeatures, CodesMatchGroupsOfThree)
{
    VectorMap m;
    const char *names[] = {"H00H10", "A4*", "C**E**D2*", "AB"};
    for (const char *n : names) {
        std::strcpy(m.features.entry[m.features.count].name, n);
        m.features.count++;
    }
    struct Case {
        const char *code;
        int index;
    } cases[] = {{"A41", 2}, {"A45", 2}, {"B41", 0}, {"C12", 3}, {"E99", 3}, {"D21", 3},
                 {"D31", 0}, {"H10", 1}, {"H01", 0}, {"ABC", 0}};
    for (const auto &c : cases) {
        const StyleEntry *e = nullptr;
        EXPECT_EQ(MatchFeature(m, c.code, &e), c.index) << c.code;
        if (c.index) {
            EXPECT_EQ(e, &m.features.entry[c.index - 1]);
        }
    }
}

}  // namespace
