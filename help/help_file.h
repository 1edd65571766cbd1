// The packed help file: HTML pages followed by the XPM images they show, in one file read
// through a read-only mapping. Entries 0 .. pages-1 are pages, the rest are images; the data
// blocks follow each other in directory order after a base offset.
#pragma once
#include "base/file_mapping.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

enum class HelpFileStatus {
    ok,
    not_found,   // could not be opened or mapped (errno tells why)
    bad_magic,   // not "hlp07"
    malformed,   // counts, names or data blocks run past the end of the file
};

class HelpFile {
public:
    static constexpr char kMagic[] = "hlp07";
    static constexpr size_t kHeaderSize = 76;

    // Maps `path` and reads its directory. On any status but ok the object stays empty.
    HelpFileStatus open(const std::string &path);
    // Reads the directory of bytes already in memory (which must outlive the object).
    HelpFileStatus load(const uint8_t *data, size_t size);

    bool is_open() const { return data_ != nullptr; }
    int pages() const { return pages_; }
    int entries() const { return static_cast<int>(dir_.size()); }

    // The first page whose whole name begins `request` ("index.html#top" finds
    // "index.html"); -1 when none does. Images are never found here.
    int find_page(std::string_view request) const;
    // The same among the images; pages are never found here.
    int find_image(std::string_view source) const;

    std::string_view name(int entry) const;
    std::string_view data(int entry) const;

private:
    struct Entry {
        const uint8_t *name;   // the length byte; the name follows it
        uint32_t size;
        uint64_t offset;       // from the start of the file
    };
    int find_prefix(int first, int end, std::string_view request) const;

    FileMapping mapping_;
    const uint8_t *data_ = nullptr;
    size_t size_ = 0;
    int pages_ = 0;
    std::vector<Entry> dir_;
};

// Shown when neither the requested page nor the index exists.
extern const char kHelpSorryPage[];
extern const size_t kHelpSorryPageLength;
