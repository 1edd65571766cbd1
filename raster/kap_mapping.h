// Read-only memory mapping of a whole file, released when the object goes. Chart files
// are never copied into buffers: every lookup and every row decode reads the mapping. A
// file cut while it is mapped faults on the pages past its new end: the viewer checks the
// file's identity before each drawing and reads under mapping_guarded (mapping_guard.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "raster/file_identity.h"

class KapMapping {
public:
    KapMapping() = default;
    ~KapMapping() { reset(); }
    KapMapping(const KapMapping &) = delete;
    KapMapping &operator=(const KapMapping &) = delete;
    KapMapping(KapMapping &&other) noexcept { swap(other); }
    KapMapping &operator=(KapMapping &&other) noexcept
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
    void swap(KapMapping &other) noexcept;

    int fd_ = -1;
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
    bool mapped_ = false;   // false for an empty file, which has nothing to unmap
    FileIdentity id_;
};
