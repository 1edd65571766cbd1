#include "vector/vmap_writer.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <cstdio>
#include <cstring>

void PutBE32(std::string &out, uint32_t v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    out.append(b, 4);
}

namespace {

void put_box(std::string &out, const MicroBox &b)
{
    PutBE32(out, uint32_t(int64_t(b.west) + 180000000));
    PutBE32(out, uint32_t(int64_t(b.south) + 90000000));
    PutBE32(out, uint32_t(int64_t(b.east) + 180000000));
    PutBE32(out, uint32_t(int64_t(b.north) + 90000000));
}

}  // namespace

MicroBox BoundsOf(const std::vector<MicroRing> &parts)
{
    MicroBox b{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (const auto &r : parts)
        for (const auto &p : r) {
            b.west = std::min(b.west, p.lon);
            b.east = std::max(b.east, p.lon);
            b.south = std::min(b.south, p.lat);
            b.north = std::max(b.north, p.lat);
        }
    if (b.west > b.east) b = {};
    return b;
}

void LayerWriter::add(int type, const char *code, const std::string &name,
                      const std::vector<MicroRing> &parts)
{
    const MicroBox box = BoundsOf(parts);
    std::string o(68, '\0');
    o[25] = char(type);
    std::memcpy(&o[54], code, std::min<size_t>(3, std::strlen(code)));
    const size_t n1 = std::min<size_t>(name.size(), 127);
    o[67] = char(n1);
    o.append(name, 0, n1);
    o.push_back('\0');   // no second text
    o.append(2, '\0');
    uint32_t count = 0;
    for (const auto &r : parts) count += uint32_t(r.size());
    PutBE32(o, count);
    for (const auto &r : parts)
        for (size_t i = 0; i < r.size(); ++i) {
            uint32_t lon = uint32_t(int64_t(r[i].lon) + 180000000);
            if (i == 0) lon |= 0x80000000u;
            PutBE32(o, lon);
            PutBE32(o, uint32_t(int64_t(r[i].lat) + 90000000));
            o.append(2, '\0');   // no attributes
        }
    const uint32_t length = uint32_t(o.size() - 4);
    o[0] = char(length >> 24), o[1] = char(length >> 16), o[2] = char(length >> 8), o[3] = char(length);
    PutBE32(sum_, uint32_t(obj_.size()));
    put_box(sum_, box);
    sum_.append(12, '\0');
    obj_ += o;
}

void LayerWriter::add_empty(const MicroBox &box)
{
    PutBE32(sum_, 0xffffffffu);
    put_box(sum_, box);
    sum_.append(12, '\0');
}

bool LayerWriter::write(const std::string &dir, const std::string &name) const
{
    return WriteFileBytes(dir + "/" + name + ".lyr", "") &&
           WriteFileBytes(dir + "/" + name + ".sum", sum_) &&
           WriteFileBytes(dir + "/" + name + ".obj", obj_);
}

std::string TileBoxBytes(const MicroBox &box)
{
    std::string out(32, '\0');
    put_box(out, box);
    return out;
}

std::string IndexLineText(const MicroBox &b, const char *code, const char *name)
{
    char line[160];
    std::snprintf(line, sizeof line, "%d %d %d %d %s %s\n", b.west, b.south, b.east, b.north, code, name);
    return line;
}

std::string PlacesBytes(const std::vector<PlaceOut> &places)
{
    std::string out(kPlacesHeaderSize, '\0');
    for (const auto &p : places) {
        const size_t n = std::min<size_t>(p.name.size(), 240);
        PutBE32(out, uint32_t(p.lat));
        PutBE32(out, uint32_t(p.lon));
        PutBE32(out, uint32_t(p.importance));
        out.push_back(char(15 + n));
        out.append(2, '\0');
        out.append(p.name, 0, n);
    }
    return out;
}

bool WriteFileBytes(const std::string &path, const std::string &bytes)
{
    // Thousands of small tiles: one open, one write and one close each, without a stream.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) return false;
    bool ok = true;
    for (size_t at = 0; ok && at < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + at, bytes.size() - at);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) at += size_t(n);
    }
    return ::close(fd) == 0 && ok;
}
