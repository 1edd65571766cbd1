#include "base/file_mapping.h"
#include "base/save_file.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

bool FileMapping::open(const std::string &path)
{
    reset();
    // A FIFO would block open() until a writer came: refused without opening it.
    int fd = OpenRegularFile(path.c_str());
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        // Only regular files can be mapped whole; a directory or device is refused.
        int e = ::fstat(fd, &st) != 0 ? errno : (S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
        ::close(fd);
        errno = e;
        return false;
    }
    size_t size = static_cast<size_t>(st.st_size);
    if (size > 0) {
        void *p = ::mmap(nullptr, size, PROT_READ, MAP_SHARED, fd, 0);
        if (p == MAP_FAILED) {
            int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        data_ = static_cast<const uint8_t *>(p);
        mapped_ = true;
    } else {
        static const uint8_t empty = 0;
        data_ = &empty;
    }
    fd_ = fd;
    size_ = size;
    file_identity_of(fd, path, id_);
    return true;
}

void FileMapping::reset()
{
    if (mapped_)
        ::munmap(const_cast<uint8_t *>(data_), size_);
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
    id_ = FileIdentity{};
}

void FileMapping::swap(FileMapping &other) noexcept
{
    std::swap(fd_, other.fd_);
    std::swap(data_, other.data_);
    std::swap(size_, other.size_);
    std::swap(mapped_, other.mapped_);
    std::swap(id_, other.id_);
}
