#include "base/replace_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <dirent.h>
#include <memory>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Writes are gathered to this size, so a writer handing over small pieces costs few calls.
constexpr std::size_t kBufferSize = std::size_t{64} * 1024;
// Written bytes handed to the disk at a time: a saved profile or route never gets there.
constexpr std::size_t kWritebackSize = std::size_t{1} << 20;
// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMaxLinks = 40;

std::string dir_of(const std::string &path)
{
    auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a chain of symbolic links ends at, resolved link by link so that a link naming a
// file not yet there still leads to that name (realpath would give up on it).
std::string final_target(const std::string &path, int *error)
{
    std::string current = path;
    for (int hops = 0; hops < kMaxLinks; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return current;
        std::vector<char> buf(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : PATH_MAX) + 1);
        const ssize_t n = ::readlink(current.c_str(), buf.data(), buf.size() - 1);
        if (n < 0) {
            *error = errno;
            return current;
        }
        std::string next(buf.data(), static_cast<std::size_t>(n));
        current = (!next.empty() && next[0] == '/') ? next : dir_of(current) + "/" + next;
    }
    *error = ELOOP;
    return current;
}

mode_t mode_for(const std::string &target)
{
    struct stat st {};
    if (::stat(target.c_str(), &st) == 0)
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

FileReplacement::FileReplacement(const std::string &path)
{
    int error = 0;
    target_ = final_target(path, &error);
    if (error != 0) {
        fail(error);
        return;
    }
    std::string templ = target_ + ".XXXXXX";
    std::vector<char> name(templ.begin(), templ.end());
    name.push_back('\0');
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        fail(errno);
        return;
    }
    temp_ = name.data();
    // Held while the file is written: a start that finds a temporary file unlocked knows
    // its writer died (the profile store removes such leftovers).
    ::flock(fd_, LOCK_EX | LOCK_NB);
    if (::fchmod(fd_, mode_for(target_)) != 0)
        fail(errno);
    buffer_.reserve(kBufferSize);
}

FileReplacement::~FileReplacement()
{
    if (!done_)
        discard();
}

void FileReplacement::fail(int error)
{
    if (error_ == 0)
        error_ = error != 0 ? error : EIO;
}

void FileReplacement::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    buffer_.clear();
    done_ = true;
}

bool FileReplacement::flush_buffer()
{
    if (!write_all(buffer_.data(), buffer_.size()))
        return false;
    buffer_.clear();
    return true;
}

bool FileReplacement::write_all(const char *p, std::size_t left)
{
    const std::size_t size = left;
    while (left > 0) {
        const ssize_t w = ::write(fd_, p, left);
        if (w < 0) {
            if (errno == EINTR)
                continue;
            fail(errno);
            return false;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    written_ += size;
    start_writeback();
    return true;
}

// A large file is sent to the disk as it is written, so that Commit's sync waits for the
// last piece only, not for all of it: the disk writes while the writer makes the next piece.
void FileReplacement::start_writeback()
{
#ifdef SYNC_FILE_RANGE_WRITE
    if (written_ - sent_ < kWritebackSize)
        return;
    ::sync_file_range(fd_, static_cast<off_t>(sent_), static_cast<off_t>(written_ - sent_), SYNC_FILE_RANGE_WRITE);
    sent_ = written_;
#endif
}

bool FileReplacement::Write(const void *data, std::size_t size)
{
    if (!Ok() || done_)
        return false;
    const char *p = static_cast<const char *>(data);
    // A block of a buffer's size or more goes out as it is, after what the buffer holds.
    if (size >= kBufferSize)
        return flush_buffer() && write_all(p, size);
    while (size > 0) {
        const std::size_t room = kBufferSize - buffer_.size();
        const std::size_t n = size < room ? size : room;
        buffer_.append(p, n);
        p += n;
        size -= n;
        if (buffer_.size() == kBufferSize && !flush_buffer())
            return false;
    }
    return true;
}

bool FileReplacement::Commit()
{
    if (done_)
        return false;
    if (Ok())
        flush_buffer();
    if (Ok() && ::fsync(fd_) != 0)
        fail(errno);
    if (Ok()) {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0)
            fail(errno);
    }
    if (Ok() && ::rename(temp_.c_str(), target_.c_str()) != 0)
        fail(errno);
    if (!Ok()) {
        discard();
        return false;
    }
    temp_.clear();
    done_ = true;
    // Make the rename itself durable; a failure here leaves a whole file either way.
    const int dfd = ::open(dir_of(target_).c_str(), O_RDONLY | O_DIRECTORY);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool ReplaceFile(const std::string &path, std::string_view bytes)
{
    FileReplacement out(path);
    out.Write(bytes);
    if (out.Commit())
        return true;
    errno = out.Error();
    return false;
}

// Temporary files of earlier saves of `path` that were cut off (the process killed while
// it wrote) are removed: "NAME.XXXXXX" beside it, a regular file of this user, and not
// locked by a save still running.
void RemoveStaleTemporaries(const std::string &path)
{
    const auto cut = path.rfind('/');
    const std::string dir = cut == std::string::npos ? "." : cut == 0 ? "/" : path.substr(0, cut);
    const auto slash = path.rfind('/');
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    std::unique_ptr<DIR, int (*)(DIR *)> d(::opendir(dir.c_str()), ::closedir);
    if (!d)
        return;
    while (const dirent *e = ::readdir(d.get())) {
        const std::string name = e->d_name;
        if (name.size() != base.size() + 7 || name.compare(0, base.size(), base) != 0 || name[base.size()] != '.')
            continue;
        if (!std::all_of(name.begin() + static_cast<long>(base.size()) + 1, name.end(),
                         [](char c) { return std::isalnum(static_cast<unsigned char>(c)); }))
            continue;
        const std::string full = dir + "/" + name;
        int fd = ::open(full.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
        if (fd < 0)
            continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            ::unlink(full.c_str());
        ::close(fd);
    }
}
