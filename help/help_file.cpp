#include "help/help_file.h"

#include <cstring>

const char kHelpSorryPage[] = "<BODY>\n<H1>Sorry!</H1>\n\n<P>No help on this topic.\n\n\n<\\BODY>";
const size_t kHelpSorryPageLength = sizeof kHelpSorryPage - 1;

namespace {

uint32_t be32(const uint8_t *p)
{
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

}  // namespace

HelpFileStatus HelpFile::open(const std::string &path)
{
    *this = HelpFile();
    FileMapping m;
    if (!m.open(path))
        return HelpFileStatus::not_found;
    HelpFileStatus st = load(m.data(), m.size());
    if (st == HelpFileStatus::ok)
        mapping_ = std::move(m);
    return st;
}

HelpFileStatus HelpFile::load(const uint8_t *data, size_t size)
{
    data_ = nullptr;
    size_ = 0;
    pages_ = 0;
    dir_.clear();
    if (size < sizeof kMagic - 1 || std::memcmp(data, kMagic, sizeof kMagic - 1) != 0)
        return HelpFileStatus::bad_magic;
    if (size < kHeaderSize)
        return HelpFileStatus::malformed;
    const uint32_t pages = be32(data + 64), count = be32(data + 68), base = be32(data + 72);
    // Every entry takes at least five directory bytes, which bounds the count by the size
    // before anything is allocated for it.
    if (pages > count || count > (size - kHeaderSize) / 5 || base > size)
        return HelpFileStatus::malformed;
    std::vector<Entry> dir;
    dir.reserve(count);
    size_t pos = kHeaderSize;
    uint64_t offset = base;
    for (uint32_t i = 0; i < count; ++i) {
        if (pos >= size)
            return HelpFileStatus::malformed;
        // The length byte is signed: a name longer than 127 bytes cannot be written, and a
        // byte of 128 or more is a broken directory.
        if (data[pos] > 127)
            return HelpFileStatus::malformed;
        const size_t len = data[pos];
        if (size - pos < 1 + len + 4)
            return HelpFileStatus::malformed;
        const uint32_t bytes = be32(data + pos + 1 + len);
        if (offset + bytes > size)
            return HelpFileStatus::malformed;
        dir.push_back({data + pos, bytes, offset});
        offset += bytes;
        pos += 1 + len + 4;
    }
    data_ = data;
    size_ = size;
    pages_ = static_cast<int>(pages);
    dir_ = std::move(dir);
    return HelpFileStatus::ok;
}

int HelpFile::find_prefix(int first, int end, std::string_view request) const
{
    for (int i = first; i < end; ++i) {
        std::string_view n = name(i);
        if (request.substr(0, n.size()) == n)
            return i;
    }
    return -1;
}

int HelpFile::find_page(std::string_view request) const
{
    return find_prefix(0, pages_, request);
}

int HelpFile::find_image(std::string_view source) const
{
    return find_prefix(pages_, entries(), source);
}

std::string_view HelpFile::name(int entry) const
{
    const Entry &e = dir_.at(static_cast<size_t>(entry));
    return {reinterpret_cast<const char *>(e.name + 1), static_cast<size_t>(e.name[0])};
}

std::string_view HelpFile::data(int entry) const
{
    const Entry &e = dir_.at(static_cast<size_t>(entry));
    return {reinterpret_cast<const char *>(data_ + e.offset), e.size};
}
