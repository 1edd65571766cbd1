// A mapped file cut underneath: the change is seen before a read, and a read past the new
// end inside the guard ends the work, not the process.
#include "base/file_identity.h"
#include "base/file_mapping.h"
#include "raster/mapping_guard.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

struct ReadLast {
    const uint8_t *data;
    size_t size;
    unsigned sum = 0;
};

void read_all(void *context)
{
    auto &r = *static_cast<ReadLast *>(context);
    for (size_t i = 0; i < r.size; i += 4096)
        r.sum += r.data[i];
    r.sum += r.data[r.size - 1];
}

}  // namespace

TEST(MapFileWatch, CutMappingIsReadUnderTheGuardWithoutASignal)
{
    TempDir dir;
    const std::string path = dir.file("chart.kap");
    write_file(path, std::string(size_t{64} * 1024, 'k'));
    FileMapping m;
    ASSERT_TRUE(m.open(path));
    ReadLast whole{m.data(), m.size()};
    EXPECT_TRUE(mapping_guarded(read_all, &whole));
    EXPECT_EQ(whole.sum, 17u * 'k');

    std::filesystem::resize_file(path, 100);
    EXPECT_TRUE(file_identity_changed(m.identity()));
    ReadLast cut{m.data(), m.size()};
    EXPECT_FALSE(mapping_guarded(read_all, &cut));
    // The guard is left behind: the next guarded work runs as usual.
    ReadLast first{m.data(), 100};
    EXPECT_TRUE(mapping_guarded(read_all, &first));
}

TEST(MapFileWatch, IdentityTellsEveryWayAFileChanges)
{
    TempDir dir;
    const std::string path = dir.file("map.tif");
    const struct {
        const char *name;
        void (*change)(const std::string &path);
        bool changed;
    } cases[] = {
        {"untouched", [](const std::string &) {}, false},
        {"cut", [](const std::string &p) { std::filesystem::resize_file(p, 10); }, true},
        {"rewritten in place, same size",
         [](const std::string &p) {
             std::fstream f(p, std::ios::in | std::ios::out | std::ios::binary);
             f.seekp(0);
             f << "other";
             f.close();
             // Some file systems keep coarse times: the test sets a time of its own.
             std::filesystem::last_write_time(p, std::filesystem::last_write_time(p) + std::chrono::seconds(5));
         },
         true},
        {"replaced by a rename",
         [](const std::string &p) {
             write_file(p + ".new", "0123456789abcdef0123");
             std::filesystem::rename(p + ".new", p);
         },
         true},
        {"removed", [](const std::string &p) { std::filesystem::remove(p); }, true},
    };
    for (const auto &c : cases) {
        write_file(path, "0123456789abcdef0123");
        FileMapping m;
        ASSERT_TRUE(m.open(path)) << c.name;
        c.change(path);
        EXPECT_EQ(file_identity_changed(m.identity()), c.changed) << c.name;
    }
}
