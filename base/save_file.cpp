#include "base/save_file.h"

#include "base/replace_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool write_all(int fd, std::string_view bytes)
{
    const char *p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t w = ::write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    return true;
}

// Rewrites the file itself. The space is claimed before the first byte changes.
bool write_in_place(const std::string &path, std::string_view bytes)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    if (!ok) errno = EINVAL;
    if (ok && static_cast<off_t>(bytes.size()) > st.st_size) {
        const int e = ::posix_fallocate(fd, 0, static_cast<off_t>(bytes.size()));
        if (e != 0) {
            errno = e;
            ok = false;
        }
    }
    ok = ok && write_all(fd, bytes) && ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0 &&
         ::fsync(fd) == 0;
    const int err = errno;
    const bool closed = ::close(fd) == 0;
    if (!ok) errno = err;
    return ok && closed;
}

}  // namespace

bool FileIsWriteProtected(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;   // a new file
    // Replacing it by a rename would get round its mode.
    return (st.st_mode & 0222) == 0 || ::access(path.c_str(), W_OK) != 0;
}

SaveStatus SaveUserFile(const std::string &path, std::string_view bytes)
{
    if (FileIsWriteProtected(path)) return SaveStatus::read_only;
    if (ReplaceFile(path, bytes)) return SaveStatus::saved;
    const int e = errno;
    struct stat st {};
    // No temporary file can go beside it, but the file itself may be written.
    if ((e == EACCES || e == EPERM || e == EROFS) && ::stat(path.c_str(), &st) == 0 &&
        S_ISREG(st.st_mode)) {
        if (write_in_place(path, bytes)) return SaveStatus::saved;
        return SaveStatus::failed;
    }
    errno = e;
    return SaveStatus::failed;
}

bool IsReadableRegularFile(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return false;
    if (S_ISDIR(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        errno = EINVAL;
        return false;
    }
    return true;
}

int OpenRegularFile(const char *path)
{
    // O_NONBLOCK: opening a FIFO for reading must not wait for a writer.
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        const int e = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = e;
        return -1;
    }
    // Regular files ignore O_NONBLOCK for reads, but clear it all the same.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

std::FILE *FopenRegularFile(const char *path)
{
    const int fd = OpenRegularFile(path);
    if (fd < 0) return nullptr;
    std::FILE *f = ::fdopen(fd, "rb");
    if (!f) {
        const int e = errno;
        ::close(fd);
        errno = e;
    }
    return f;
}
