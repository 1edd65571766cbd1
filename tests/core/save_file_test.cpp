// The one rule of every saver: a write-protected file is kept, a writable file in a
// directory that takes no new file is rewritten in place, and readers refuse what is not a
// regular file instead of blocking on it.
#include "base/save_file.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using zarn::test::dir_entries;
using zarn::test::file_exists;
using zarn::test::read_file;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

struct SaveCase {
    const char *name;
    bool exists;          // the file is there before the save
    mode_t file_mode;
    mode_t dir_mode;
    SaveStatus want;
    bool needs_non_root;  // only an unprivileged user sees the directory as read-only
};

// Root passes every permission check but the mode bits: as root the save runs in a child
// that owns the directory as the unprivileged user "nobody".
SaveStatus save_as_user(const std::string &path, bool drop_root)
{
    if (!drop_root || ::geteuid() != 0) return SaveUserFile(path, "new text\n");
    const pid_t pid = ::fork();
    if (pid == 0) {
        const uid_t nobody = 65534;
        const std::string dir = path.substr(0, path.rfind('/'));
        if (::chown(dir.c_str(), nobody, nobody) != 0) ::_exit(90);
        if (::chown(path.c_str(), nobody, nobody) != 0 && errno != ENOENT) ::_exit(91);
        if (::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(92);
        ::_exit(static_cast<int>(SaveUserFile(path, "new text\n")));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 3) << "child status " << status;
    return static_cast<SaveStatus>(WEXITSTATUS(status));
}

class SaveUserFileTest : public ::testing::TestWithParam<SaveCase> {};

TEST_P(SaveUserFileTest, FollowsTheRule)
{
    const SaveCase &c = GetParam();
    TempDir dir;
    const std::string sub = dir.file("d");
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);   // for the unprivileged child
    ASSERT_EQ(::mkdir(sub.c_str(), 0755), 0);
    const std::string path = sub + "/file";
    if (c.exists) {
        write_file(path, "old\n");
        ASSERT_EQ(::chmod(path.c_str(), c.file_mode), 0);
    }
    ASSERT_EQ(::chmod(sub.c_str(), c.dir_mode), 0);
    const SaveStatus got = save_as_user(path, c.needs_non_root);
    ::chmod(sub.c_str(), 0755);
    EXPECT_EQ(static_cast<int>(got), static_cast<int>(c.want));
    const std::string want_text = c.want == SaveStatus::saved ? "new text\n" : "old\n";
    if (c.exists || c.want == SaveStatus::saved) {
        EXPECT_EQ(read_file(path), want_text);
    }
    EXPECT_EQ(dir_entries(sub).size(), (c.exists || c.want == SaveStatus::saved) ? 1u : 0u)
        << "a temporary file was left";
    if (c.exists) {
        struct stat st {};
        ASSERT_EQ(::stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, c.file_mode) << "the file's mode changed";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveUserFileTest,
    ::testing::Values(
        SaveCase{"NewFile", false, 0, 0755, SaveStatus::saved, false},
        SaveCase{"WritableFile", true, 0644, 0755, SaveStatus::saved, false},
        SaveCase{"ReadOnlyFileInWritableDirectoryIsKept", true, 0444, 0755, SaveStatus::read_only, false},
        SaveCase{"WritableFileInReadOnlyDirectoryIsSavedInPlace", true, 0644, 0555, SaveStatus::saved, true},
        SaveCase{"NewFileInReadOnlyDirectoryFails", false, 0, 0555, SaveStatus::failed, true}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(RegularFileTest, ReadersRefuseAFifoWithoutBlocking)
{
    TempDir dir;
    const std::string fifo = dir.file("fifo"), plain = dir.file("plain");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    write_file(plain, "x");
    // Opening a FIFO nobody writes blocks for ever with a plain open(); this must return.
    errno = 0;
    EXPECT_EQ(OpenRegularFile(fifo.c_str()), -1);
    EXPECT_EQ(errno, EINVAL);
    EXPECT_FALSE(IsReadableRegularFile(fifo));
    EXPECT_FALSE(IsReadableRegularFile(dir.path()));
    EXPECT_EQ(errno, EISDIR);
    const int fd = OpenRegularFile(plain.c_str());
    EXPECT_GE(fd, 0);
    if (fd >= 0) ::close(fd);
    EXPECT_TRUE(IsReadableRegularFile(plain));
}

}  // namespace
