// Saving through a temporary file: whatever goes wrong while writing, the old file stays
// whole and nothing is left beside it.
#include "base/replace_file.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using zarn::test::dir_entries;
using zarn::test::file_exists;
using zarn::test::read_file;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

const std::string kOld = "the old contents\n";

// Runs `body` in a child process and returns what it wrote to the pipe; the child ends
// with _exit so that nothing of the test process runs twice.
template <typename Body> std::string in_child(Body body)
{
    int fds[2];
    if (::pipe(fds) != 0)
        return "pipe failed";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string said = body();
        ssize_t ignored = ::write(fds[1], said.data(), said.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string got;
    char buf[256];
    ssize_t n;
    while ((n = ::read(fds[0], buf, sizeof buf)) > 0)
        got.append(buf, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return got;
}

}  // namespace

// A write the file system refuses half-way (here the file size limit, as a full disk would):
// the call reports the system's error, the old file is as it was and no temporary file stays.
TEST(ReplaceFile, FailedWriteKeepsTheOldFileAndLeavesNothing)
{
    TempDir dir;
    const std::string path = dir.file("map.des");
    write_file(path, kOld);
    const std::string said = in_child([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{100000, 100000};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const bool ok = ReplaceFile(path, std::string(1 << 20, 'x'));
        return std::string(ok ? "ok" : "failed") + " " + std::to_string(ok ? 0 : errno);
    });
    EXPECT_EQ(said, "failed " + std::to_string(EFBIG));
    EXPECT_EQ(read_file(path), kOld);
    EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"map.des"});
}

// A writer killed in the middle of its output: the reader still finds the old file whole.
TEST(ReplaceFile, KilledWriterLeavesTheOldFileWhole)
{
    TempDir dir;
    const std::string path = dir.file("chart.ppm");
    write_file(path, kOld);
    int ready[2], never[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(never), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        FileReplacement out(path);
        const std::string half(300000, 'y');   // well past the write buffer: on the disk
        out.Write(half);
        ssize_t ignored = ::write(ready[1], "w", 1);
        (void)ignored;
        char c;
        ignored = ::read(never[0], &c, 1);     // waits here until killed
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(read_file(path), kOld);
    for (int fd : {ready[0], ready[1], never[0], never[1]})
        ::close(fd);
}

// A replacement given up before it was committed removes what it wrote.
TEST(ReplaceFile, DroppedReplacementLeavesNothing)
{
    TempDir dir;
    const std::string path = dir.file("zarn.obj");
    write_file(path, kOld);
    {
        FileReplacement out(path);
        ASSERT_TRUE(out.Ok());
        out.Write(std::string(200000, 'z'));
    }
    EXPECT_EQ(read_file(path), kOld);
    EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"zarn.obj"});
}

// The temporary name is unique: a file the user keeps under "<name>.tmp" is never touched.
TEST(ReplaceFile, LeavesAFileNamedLikeATemporaryAlone)
{
    TempDir dir;
    const std::string path = dir.file("out.kap");
    write_file(path + ".tmp", "mine");
    FileReplacement out(path);
    out.Write("new ");
    out.Write(std::string(100000, 'k'));
    ASSERT_TRUE(out.Commit()) << out.Error();
    EXPECT_EQ(read_file(path), "new " + std::string(100000, 'k'));
    EXPECT_EQ(read_file(path + ".tmp"), "mine");
    EXPECT_EQ(dir_entries(dir.path()), (std::vector<std::string>{"out.kap", "out.kap.tmp"}));
}

// Links are followed to the file they finally name, even one not there yet; the links stay.
TEST(ReplaceFile, KeepsChainsOfLinksAndTheirMode)
{
    struct Row {
        const char *why;
        bool target_exists;
        mode_t mode;
    } rows[] = {
        {"existing target keeps its mode", true, 0640},
        {"dangling link: the named file is made", false, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.why);
        TempDir dir;
        ASSERT_EQ(::mkdir(dir.file("real").c_str(), 0755), 0);
        const std::string real = dir.file("real/zarn.ini");
        if (r.target_exists) {
            write_file(real, kOld);
            ASSERT_EQ(::chmod(real.c_str(), r.mode), 0);
        }
        // Relative links, resolved against the directory of each link.
        ASSERT_EQ(::symlink("real/zarn.ini", dir.file("middle").c_str()), 0);
        ASSERT_EQ(::symlink("middle", dir.file("zarn.ini").c_str()), 0);
        ASSERT_TRUE(ReplaceFile(dir.file("zarn.ini"), "new\n")) << std::strerror(errno);
        struct stat st {};
        ASSERT_EQ(::lstat(dir.file("zarn.ini").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        ASSERT_EQ(::lstat(dir.file("middle").c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(read_file(real), "new\n");
        ASSERT_EQ(::stat(real.c_str(), &st), 0);
        if (r.target_exists) {
            EXPECT_EQ(st.st_mode & 07777, r.mode);
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            EXPECT_EQ(st.st_mode & 07777, 0666 & ~mask);
        }
        EXPECT_EQ(dir_entries(dir.file("real")), std::vector<std::string>{"zarn.ini"});
    }
}

// Where no file can be made the cause comes back in errno.
TEST(ReplaceFile, ReportsTheCauseWhenNothingCanBeWritten)
{
    TempDir dir;
    errno = 0;
    EXPECT_FALSE(ReplaceFile(dir.file("gone/m.des"), "x"));
    EXPECT_EQ(errno, ENOENT);
    const std::string loop = dir.file("loop");
    ASSERT_EQ(::symlink("loop", loop.c_str()), 0);
    EXPECT_FALSE(ReplaceFile(loop, "x"));
    EXPECT_EQ(errno, ELOOP);
    EXPECT_EQ(dir_entries(dir.path()), std::vector<std::string>{"loop"});
}

// What killed saves left beside a file goes at the next start; a save still running (its
// temporary file locked) and files that only look alike stay.
TEST(ReplaceFile, StaleTemporariesOfKilledSavesAreRemoved)
{
    TempDir dir;
    const std::string target = dir.file("zarn.obj");
    write_file(target, "zarn.obj 1\n");
    write_file(dir.file("zarn.obj.a1B2c3"), "half");
    write_file(dir.file("zarn.obj.Q9w8E7"), "half");
    write_file(dir.file("zarn.obj.bak"), "kept");
    write_file(dir.file("zarn.obj.a1B2c3d"), "kept");
    write_file(dir.file("other.obj.a1B2c3"), "kept");
    const std::string running = dir.file("zarn.obj.Live01");
    write_file(running, "in progress");
    const int fd = ::open(running.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    // The lock is another open file's, as a save in another process would hold it.
    RemoveStaleTemporaries(target);
    EXPECT_FALSE(file_exists(dir.file("zarn.obj.a1B2c3")));
    EXPECT_FALSE(file_exists(dir.file("zarn.obj.Q9w8E7")));
    EXPECT_TRUE(file_exists(running));
    EXPECT_TRUE(file_exists(dir.file("zarn.obj.bak")));
    EXPECT_TRUE(file_exists(dir.file("zarn.obj.a1B2c3d")));
    EXPECT_TRUE(file_exists(dir.file("other.obj.a1B2c3")));
    EXPECT_EQ(read_file(target), "zarn.obj 1\n");
    ::close(fd);
}
