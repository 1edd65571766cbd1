// What Discard Changes restores when every change has already reached the file: the objects
// kept (read at start-up, or saved by File, Save), without this run's own changes since, with
// what another viewer wrote to the file meanwhile.
#include "objects/object_kept.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

const std::string kHead = "zarn.obj 1\n";
const std::string kA = "pixmap  1\n\t100000N0100000E\n";
const std::string kB = "pixmap  2\n\t110000N0110000E\n";
const std::string kLine = "complex 2\n\t120000N0120000E\n\t121000N0121000E\n";
const std::string kOther = "complex 2\n\t130000N0130000E\n\t131000N0131000E\n";

TEST(KeptObjects, DiscardTakesBackThisRunsChangesOnly)
{
    // A save seeing the file changed by another writer: (held by this run, file now).
    using Seen = std::pair<std::string, std::string>;
    struct Case {
        const char *name;
        std::string read;              // the file as read at start-up
        std::vector<std::string> saves;   // File, Save of these texts, in order
        std::vector<Seen> seen;        // another writer's changes, taken in by the autosaves
        std::string want;
    };
    const Case cases[] = {
        // Own changes reach the file through the autosave only, never the kept objects.
        {"own line added", kHead + kA, {}, {}, kHead + kA},
        {"own stamp added", kHead, {}, {}, kHead},
        {"kept stamp cleared", kHead + kA + kB, {}, {}, kHead + kA + kB},
        // This run held A and its own line; the other viewer added its line to the file.
        {"other's line merged in", kHead + kA, {}, {{kHead + kA + kLine, kHead + kA + kLine + kOther}},
         kHead + kA + kOther},
        // The other viewer removed a kept stamp: it stays removed.
        {"other removed a kept stamp", kHead + kA + kB, {}, {{kHead + kA + kB + kLine, kHead + kB + kLine}},
         kHead + kB},
        // The other viewer removed this run's unkept line: nothing kept goes with it.
        {"other removed our line", kHead + kA, {}, {{kHead + kA + kLine, kHead + kA}}, kHead + kA},
        // Saved with B, then more changes: back to the save.
        {"save then more changes", kHead + kA, {kHead + kA + kB}, {}, kHead + kA + kB},
        // What the other added before the save is in the save; after it, taken in again.
        {"save after other's line", kHead, {kHead + kOther + kA},
         {{kHead + kOther + kA + kLine, kHead + kOther + kA + kLine + kB}}, kHead + kOther + kA + kB},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        KeptObjects kept;
        kept.keep(c.read);
        for (const std::string &s : c.saves) kept.keep(s);
        for (const auto &[held, disk] : c.seen) kept.take_in(held, disk);
        EXPECT_EQ(kept.text(), c.want);
    }
}

TEST(KeptObjects, AMergeAppliedKeepsTheOrderOfWhatStays)
{
    const std::string text = kHead + kA + kLine + kB + kA;
    // Drops name records by index; equal records are told apart by place.
    ObjectMerge m;
    m.drop = {1, 3};
    m.add = kOther;
    EXPECT_EQ(ApplyObjectMerge(text, m), kHead + kA + kB + kOther);
    EXPECT_EQ(ApplyObjectMerge(kHead, ObjectMerge{}), kHead);
}

}  // namespace
