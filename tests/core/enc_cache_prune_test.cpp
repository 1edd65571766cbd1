// Upkeep of the converted-cell cache: which files a prune removes (a table of cache files in
// every state, made by code), and with the real cell, that a cell converted again or moved
// leaves one conversion behind, not one per version of it.
#include "enc/cache.h"
#include "enc/cache_prune.h"
#include "enc/cell.h"
#include "enc/cell_files.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using zarn::test::TempDir;
using zarn::test::file_exists;
using zarn::test::write_file;

namespace {

constexpr std::time_t kDay = 24 * 3600;

void set_mtime(const std::string &path, std::time_t t)
{
    const struct timespec times[2] = {{t, 0}, {t, 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// A conversion of the cell at `cell` as the converter writes it (only its source fields
// matter to the upkeep), under the cache's own name for that cell.
std::string write_entry(const std::string &cell)
{
    CellFiles files;
    std::string why;
    EXPECT_TRUE(FindCellFiles(cell, files, why)) << why;
    EncCell c;
    c.name = fs::path(cell).filename().string();
    c.source_key = files.key;
    c.source_path = CellAbsolutePath(cell);
    const std::string path = CellCachePath(cell);
    fs::create_directories(fs::path(path).parent_path());
    write_file(path, EncSerialise(c));
    return path;
}

size_t conversions_in(const std::string &dir)
{
    size_t n = 0;
    for (const auto &e : fs::directory_iterator(dir)) n += e.path().extension() == ".zenc";
    return n;
}

class CellCachePrune : public ::testing::Test {
protected:
    void SetUp() override { setenv("XDG_CACHE_HOME", cache_.path().c_str(), 1); }
    std::string dir() const { return cache_.path() + "/zarn/enc"; }
    TempDir cache_, cells_;
};

TEST_F(CellCachePrune, RemovesWhatNoCellWillReadAgainAndNothingInUse)
{
    const std::time_t now = std::time(nullptr);
    struct Row {
        const char *what;
        bool kept;
        std::string path;   // the cache file (or other file) judged
    };
    std::vector<Row> rows;
    std::vector<int> held;   // descriptors that hold files locked until the prune is done
    std::string keep;
    int n = 0;
    // A cell of its own for each row, with its conversion; `change` then does what the row
    // names to the cell, the conversion or its use.
    auto row = [&](const char *what, bool kept, auto change) {
        const std::string folder = cells_.file("c" + std::to_string(n));
        fs::create_directory(folder);
        const std::string cell = folder + "/CELL" + std::to_string(n++) + ".000";
        write_file(cell, "base cell");
        set_mtime(cell, now - 5 * kDay);
        const std::string entry = write_entry(cell);
        change(cell, entry);
        rows.push_back({what, kept, entry});
    };
    auto nothing = [](const std::string &, const std::string &) {};
    auto cell_gone = [](const std::string &cell, const std::string &) { fs::remove(cell); };
    row("its cell there, unchanged, opened today", true, nothing);
    row("its cell there, opened 10 days ago", true,
        [&](const std::string &, const std::string &e) { set_mtime(e, now - 10 * kDay); });
    row("its cell there, not opened for 100 days", false,
        [&](const std::string &, const std::string &e) { set_mtime(e, now - 100 * kDay); });
    row("its cell deleted", false, cell_gone);
    row("its cell's folder deleted", false,
        [](const std::string &cell, const std::string &) { fs::remove_all(fs::path(cell).parent_path()); });
    row("an update added to its cell since", false, [](const std::string &cell, const std::string &) {
        write_file(cell.substr(0, cell.size() - 3) + "001", "update");
    });
    row("its cell edited since", false,
        [](const std::string &cell, const std::string &) { write_file(cell, "base cell, edited"); });
    row("its cell now a directory", false, [](const std::string &cell, const std::string &) {
        fs::remove(cell);
        fs::create_directory(cell);
    });
    row("its cell deleted, but a viewer is reading it", true, [&](const std::string &cell, const std::string &e) {
        fs::remove(cell);
        const int fd = open(e.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_SH), 0);
        held.push_back(fd);
    });
    row("its cell deleted, but just written by this conversion", true, [&](const std::string &cell, const std::string &e) {
        fs::remove(cell);
        keep = e;
    });
    // Files that are no conversion of this version.
    auto other = [&](const char *what, bool kept, const std::string &name, const std::string &bytes,
                     std::time_t age) {
        const std::string path = dir() + "/" + name;
        write_file(path, bytes);
        set_mtime(path, now - age);
        rows.push_back({what, kept, path});
    };
    const std::string v1 = std::string("ZARNENC\n") + std::string("\1\0\0\0", 4) + std::string(40, '\0');
    other("another version's conversion, opened lately", true, "OLD00001-0123456789abcdef.zenc", v1, kDay);
    other("another version's conversion, unused for 100 days", false, "OLD00002-0123456789abcdef.zenc", v1,
          100 * kDay);
    other("a damaged file, unused for 100 days", false, "BAD00001-0123456789abcdef.zenc", "garbage", 100 * kDay);
    other("a file that is none of ours", true, "notes.txt", "mine", 100 * kDay);
    other("the temporary of a killed conversion", false, "KIL00001-0123456789abcdef.zenc.Ab12Cd", "part", kDay);
    other("the temporary of a conversion being written", true, "RUN00001-0123456789abcdef.zenc.Xy34Zw", "part", 0);
    {
        const int fd = open(rows.back().path.c_str(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX), 0);   // as the writer holds its temporary
        held.push_back(fd);
    }

    PruneCellCache(dir(), keep, now);
    for (const Row &r : rows) EXPECT_EQ(file_exists(r.path), r.kept) << r.what;
    for (int fd : held) close(fd);
}

TEST_F(CellCachePrune, ACellConvertedAgainOrMovedLeavesOneConversion)
{
    const std::string real = zarn::test::data_path("enc/US4MD81M");
    if (real.empty()) GTEST_SKIP() << "real data not found: enc/US4MD81M";
    // The cell with its first update only, linked into a folder of the test.
    auto link_cell = [&](const std::string &folder, std::vector<std::string> files) {
        fs::create_directories(folder);
        for (const auto &f : files) fs::create_symlink(real + "/" + f, folder + "/" + f);
        return folder + "/US4MD81M.000";
    };
    const std::string first = link_cell(cells_.file("a"), {"US4MD81M.000", "US4MD81M.001"});
    EncCell cell;
    std::string why;
    bool converted = false;
    ASSERT_TRUE(EncOpenCell(first, cell, why, &converted)) << why;
    ASSERT_TRUE(converted);
    EXPECT_EQ(cell.update, "1");
    EXPECT_EQ(conversions_in(dir()), 1u);

    // The next updates arrive: converted again, in the old conversion's place.
    link_cell(cells_.file("a"), {"US4MD81M.002", "US4MD81M.003"});
    ASSERT_TRUE(EncOpenCell(first, cell, why, &converted)) << why;
    ASSERT_TRUE(converted);
    EXPECT_EQ(cell.update, "3");
    EXPECT_EQ(conversions_in(dir()), 1u);
    ASSERT_TRUE(EncOpenCell(first, cell, why, &converted)) << why;
    EXPECT_FALSE(converted) << "the new conversion is not used";

    // The folder moved: the conversion of the old place goes with the next conversion.
    fs::rename(cells_.file("a"), cells_.file("b"));
    ASSERT_TRUE(EncOpenCell(cells_.file("b") + "/US4MD81M.000", cell, why, &converted)) << why;
    ASSERT_TRUE(converted);
    EXPECT_EQ(conversions_in(dir()), 1u);
    EXPECT_TRUE(file_exists(CellCachePath(cells_.file("b") + "/US4MD81M.000")));
}

}  // namespace
