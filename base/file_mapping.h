// Read-only memory mapping of a whole file, released when the object goes. Charts, vector
// maps and the help file are read through mappings and never copied into buffers. A file cut
// while it is mapped faults on the pages past its new end: the viewer checks the file's
// identity before each drawing and reads under mapping_guarded (raster/mapping_guard.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/file_identity.h"

class FileMapping {
public:
    FileMapping() = default;
    ~FileMapping() { reset(); }
    FileMapping(const FileMapping &) = delete;
    FileMapping &operator=(const FileMapping &) = delete;
    FileMapping(FileMapping &&other) noexcept { swap(other); }
    FileMapping &operator=(FileMapping &&other) noexcept
    {
        if (this != &other) {
            reset();
            swap(other);
        }
        return *this;
    }

    // Opens `path` read-only and maps all of it shared. On failure returns false with
    // errno set (a failed mapping counts as a failed open) and the object stays empty.
    bool open(const std::string &path);
    // Unmaps and closes; the object is empty afterwards.
    void reset();

    const uint8_t *data() const { return data_; }
    size_t size() const { return size_; }
    int descriptor() const { return fd_; }
    // The file as it was opened (empty path for an empty object).
    const FileIdentity &identity() const { return id_; }

private:
    void swap(FileMapping &other) noexcept;

    int fd_ = -1;
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;   // false for an empty file, which has nothing to unmap
    FileIdentity id_;
};
