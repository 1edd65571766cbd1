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

#include "tests/testutil/testutil.h"

#include <cstdlib>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Where the objects of a map directory go, for an unprivileged user (as root every
// directory is writable, so the answer is found in a child running as "nobody").
std::string location_as_user(const std::string &mapdir)
{
    if (::geteuid() != 0) return ObjectFileLocation(mapdir);
    int fds[2];
    if (::pipe(fds) != 0) return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(1);
        const std::string got = ObjectFileLocation(mapdir);
        [[maybe_unused]] const ssize_t n = ::write(fds[1], got.data(), got.size());
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[512];
    for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;) got.append(buf, size_t(n));
    ::close(fds[0]);
    ::waitpid(pid, nullptr, 0);
    return got;
}

TEST(ObjectFileLocation, ASystemWideMapDirectorysMarksGoToTheUsersDataDirectory)
{
    zarn::test::TempDir dir;
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    const std::string mapdir = dir.file("maps");
    ASSERT_EQ(::mkdir(mapdir.c_str(), 0755), 0);
    ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
    struct Case {
        const char *name;
        mode_t dir_mode;
        bool file;            // a zarn.obj in the map directory, writable by the user
        bool user_owns_dir;   // the map directory is the user's own
        std::string want;
    } cases[] = {
        {"own directory", 0755, false, true, mapdir + "/zarn.obj"},
        {"system directory", 0755, false, false, "/xdg/data/zarn/zarn.obj"},
        {"system directory, writable file", 0755, true, false, mapdir + "/zarn.obj"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string obj = mapdir + "/zarn.obj";
        ::unlink(obj.c_str());
        // Without root no directory of another owner can be made: those cases need root.
        if (::geteuid() != 0 && !c.user_owns_dir) continue;
        const bool root = ::geteuid() == 0;
        if (c.file) {
            zarn::test::write_file(obj, "zarn.obj 1\n");
            if (root) {
                ASSERT_EQ(::chown(obj.c_str(), 65534, 65534), 0);
            }
        }
        const uid_t owner = c.user_owns_dir ? 65534 : 0;
        if (root) {
            ASSERT_EQ(::chown(mapdir.c_str(), owner, owner), 0);
        }
        ASSERT_EQ(::chmod(mapdir.c_str(), c.dir_mode), 0);
        EXPECT_EQ(location_as_user(mapdir), c.want);
    }
    ::unsetenv("XDG_DATA_HOME");
}

}  // namespace
