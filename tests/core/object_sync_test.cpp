// Two viewers on one object file: what the other wrote since this run last held the file is
// taken in, what it removed goes, and this run's own changes stay.
#include "objects/object_sync.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const std::string kHead = "zarn.obj 1\n";
const std::string kA = "pixmap  1\n\t100000N0100000E\n";
const std::string kB = "pixmap  2\n\t110000N0110000E\n";
const std::string kC = "complex 2\n\t120000N0120000E\n\t121000N0121000E\n";
const std::string kD = "pixmap  4\n\t130000N0130000E\n";

TEST(ObjectSync, MergeKeepsBothWritersWork)
{
    struct Case {
        const char *name;
        std::string base, disk, ours;
        std::vector<size_t> drop;
        std::string add;
    };
    const Case cases[] = {
        // B drew C and saved; A drew D: A keeps D and takes C.
        {"both added", kHead + kA, kHead + kA + kC, kHead + kA + kD, {}, kC},
        // A drew nothing, the other added: nothing of ours goes.
        {"other added", kHead, kHead + kB + kC, kHead, {}, kB + kC},
        // The other cleared A; we still hold it and drew D: A goes, D stays.
        {"other removed", kHead + kA + kB, kHead + kB, kHead + kA + kB + kD, {0}, ""},
        // Two equal stamps, the other removed one of them: one of ours goes.
        {"counted", kHead + kA + kA, kHead + kA, kHead + kA + kA, {0}, ""},
        // Unchanged on disk: nothing to take in.
        {"unchanged", kHead + kA, kHead + kA, kHead + kB, {}, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ObjectMerge m = MergeObjectFile(c.base, c.disk, c.ours);
        EXPECT_EQ(m.drop, c.drop);
        EXPECT_EQ(m.add, c.add);
    }
}

TEST(ObjectSync, RecordsAreKeywordLinesWithTheirPoints)
{
    const std::string text = kHead + kA + kC + kB;
    const auto r = ObjectFileRecords(text);
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0], kA);
    EXPECT_EQ(r[1], kC);
    EXPECT_EQ(r[2], kB);
    EXPECT_TRUE(ObjectFileRecords(kHead).empty());
}

}  // namespace
