#include "vector/vmap_records.h"

#include <cstdio>
#include <cstring>

namespace {

int32_t to_signed(uint32_t shifted, int32_t bias) { return static_cast<int32_t>(int64_t(shifted) - bias); }

Failure overrun(size_t file_size, int64_t offset, int64_t size)
{
    char text[96];
    std::snprintf(text, sizeof text, "file size = %ld, offset = %ld, size = %ld", static_cast<long>(file_size),
                  static_cast<long>(offset), static_cast<long>(size));
    return Fail(text);
}

}  // namespace

Result<void> ParseIndexLine(const char *line, IndexLine &out)
{
    long w = 0, s = 0, e = 0, n = 0;
    int got = std::sscanf(line, "%ld %ld %ld %ld %2[0-9] %63[A-Z ]", &w, &s, &e, &n, out.code, out.name);
    auto fits = [](long v, long limit) { return v >= -limit && v <= limit; };
    if (got < 6 || !fits(w, 180000000) || !fits(e, 180000000) || !fits(s, 90000000) ||
        !fits(n, 90000000)) {
        return Fail(std::string("  invalid index line: ") + line);
    }
    out.box = {int32_t(w), int32_t(s), int32_t(e), int32_t(n)};
    return {};
}

bool ReadTileBox(const uint8_t *data, size_t size, MicroBox &box)
{
    if (size < 48) return false;
    const uint8_t *p = data + 32;
    box.west = to_signed(ReadBE32(p), 180000000);
    box.south = to_signed(ReadBE32(p + 4), 90000000);
    box.east = to_signed(ReadBE32(p + 8), 180000000);
    box.north = to_signed(ReadBE32(p + 12), 90000000);
    return true;
}

SummaryRecord ReadSummaryRecord(const uint8_t *r)
{
    SummaryRecord out;
    out.offset = static_cast<int32_t>(ReadBE32(r));
    out.box.west = to_signed(ReadBE32(r + 4), 180000000);
    out.box.south = to_signed(ReadBE32(r + 8), 90000000);
    out.box.east = to_signed(ReadBE32(r + 12), 180000000);
    out.box.north = to_signed(ReadBE32(r + 16), 90000000);
    return out;
}

Result<void> ReadObjectHeader(const uint8_t *data, size_t size, int64_t offset, ObjectHeader &h)
{
    if (offset < 0 || uint64_t(offset) + 4 > size)
        return overrun(size, offset, 4);
    const uint8_t *o = data + offset;
    int64_t length = ReadBE32(o);
    int64_t total = length + 4;
    if (uint64_t(offset) + uint64_t(total) > size)
        return overrun(size, offset, total);
    // The fixed part, both texts and the vertex count must lie inside the object.
    if (total < 68 || total < 69 + o[67] || total < 69 + o[67] + o[68 + o[67]] + 6)
        return overrun(size, offset, total);
    h.type = o[25] & 0x7f;
    std::memcpy(h.code, o + 54, 3);
    h.code[3] = '\0';
    size_t k = 69 + size_t(o[67]) + o[68 + o[67]];
    h.vertices = o + k + 2;
    h.vertices_size = size_t(total) - k - 2;
    return {};
}

VertexReader::VertexReader(const uint8_t *block, size_t size) : p_(block), end_(block + size)
{
    if (size >= 4) {
        count_ = ReadBE32(block);
        p_ += 4;
    } else {
        p_ = end_;
    }
}

bool VertexReader::next(int32_t &lon, int32_t &lat, bool &new_part)
{
    if (read_ >= count_ || end_ - p_ < 10) return false;
    uint32_t a = ReadBE32(p_), b = ReadBE32(p_ + 4);
    uint16_t mask = ReadBE16(p_ + 8);
    size_t len = 10;
    for (unsigned m = mask; m; m &= m - 1) len += 4;   // attributes are rare: usually no turn
    if (size_t(end_ - p_) < len) {
        p_ = end_;
        return false;
    }
    p_ += len;
    ++read_;
    new_part = (a & 0x80000000u) != 0;
    lon = to_signed(a & 0x7fffffffu, 180000000);
    lat = to_signed(b, 90000000);
    return true;
}

bool NextPlaceRecord(const uint8_t *data, size_t size, size_t *offset, PlaceRecord &out)
{
    size_t at = *offset;
    if (at + 15 > size) return false;
    const uint8_t *r = data + at;
    size_t len = r[12];
    if (len < 15 || at + len > size) return false;
    out.lat = static_cast<int32_t>(ReadBE32(r));
    out.lon = static_cast<int32_t>(ReadBE32(r + 4));
    out.importance = static_cast<int32_t>(ReadBE32(r + 8));
    out.name = reinterpret_cast<const char *>(r + 15);
    out.name_len = len - 15;
    *offset = at + len;
    return true;
}
