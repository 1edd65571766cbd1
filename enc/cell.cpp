// The cached form of a cell: writing it, and reading it back with every count, length and
// index checked before it is used.
#include "enc/cell.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>

namespace {

constexpr char kMagic[8] = {'Z', 'A', 'R', 'N', 'E', 'N', 'C', '\n'};
constexpr uint32_t kVersion = 2;   // 2: the source path after the source key
constexpr size_t kHeaderSize = 8 + 4 + 8 + 4;   // magic, version, length, CRC

class Out {
public:
    void u8(uint8_t v) { s_.push_back(static_cast<char>(v)); }
    void u16(uint16_t v) { raw(&v, 2); }
    void u32(uint32_t v) { raw(&v, 4); }
    void i32(int32_t v) { raw(&v, 4); }
    void u64(uint64_t v) { raw(&v, 8); }
    void f64(double v) { raw(&v, 8); }
    void str(const std::string &t)
    {
        u32(static_cast<uint32_t>(t.size()));
        s_ += t;
    }
    void raw(const void *p, size_t n) { s_.append(static_cast<const char *>(p), n); }
    std::string &bytes() { return s_; }

private:
    std::string s_;
};

class In {
public:
    In(const std::string &s, size_t pos) : s_(s), pos_(pos) {}
    bool ok() const { return ok_; }
    bool at_end() const { return pos_ == s_.size(); }
    size_t left() const { return s_.size() - pos_; }
    uint8_t u8() { return get<uint8_t>(); }
    uint16_t u16() { return get<uint16_t>(); }
    uint32_t u32() { return get<uint32_t>(); }
    int32_t i32() { return get<int32_t>(); }
    double f64() { return get<double>(); }
    std::string str()
    {
        const uint32_t n = u32();
        if (!ok_ || n > left()) return fail(), std::string();
        std::string t = s_.substr(pos_, n);
        pos_ += n;
        return t;
    }
    // A count of records of at least `min_size` bytes each: refused when the bytes left
    // cannot hold them, so that a damaged count never makes a huge allocation.
    uint32_t count(size_t min_size)
    {
        const uint32_t n = u32();
        if (!ok_ || (min_size && n > left() / min_size)) return fail(), 0;
        return n;
    }
    void fail() { ok_ = false; }
    // `n` records of `size` bytes straight into `out` (the file's byte order is the
    // machine's; the tables of plain numbers are written as they lie in memory).
    void bulk(void *out, size_t n, size_t size) { raw(out, n * size); }

private:
    template <class T> T get()
    {
        T v{};
        raw(&v, sizeof v);
        return v;
    }
    void raw(void *p, size_t n)
    {
        if (!ok_ || n > left()) {
            ok_ = false;
            std::memset(p, 0, n);
            return;
        }
        std::memcpy(p, s_.data() + pos_, n);
        pos_ += n;
    }
    const std::string &s_;
    size_t pos_;
    bool ok_ = true;
};

}  // namespace

std::string EncSerialise(const EncCell &c)
{
    Out o;
    o.str(c.name);
    o.str(c.edition);
    o.str(c.update);
    o.str(c.issue_date);
    o.str(c.update_date);
    o.u32(c.scale);
    o.i32(c.south);
    o.i32(c.west);
    o.i32(c.north);
    o.i32(c.east);
    o.str(c.source_key);
    o.str(c.source_path);
    o.u32(static_cast<uint32_t>(c.notes.size()));
    for (const auto &n : c.notes) o.str(n);
    o.u32(static_cast<uint32_t>(c.classes.size()));
    for (const auto &k : c.classes) {
        o.u16(k.code);
        o.str(k.acronym);
        o.str(k.name);
    }
    o.u32(static_cast<uint32_t>(c.attr_defs.size()));
    for (const auto &a : c.attr_defs) {
        o.u16(a.code);
        o.str(a.acronym);
        o.str(a.name);
        o.u8(static_cast<uint8_t>(a.type));
    }
    o.u32(static_cast<uint32_t>(c.meanings.size()));
    for (const auto &m : c.meanings) {
        o.u16(m.attr);
        o.u16(m.id);
        o.str(m.text);
    }
    o.u32(static_cast<uint32_t>(c.strings.size()));
    for (const auto &s : c.strings) o.str(s);
    o.u32(static_cast<uint32_t>(c.texts.size()));
    for (const auto &t : c.texts) {
        o.str(t.name);
        o.str(t.text);
    }
    o.u32(static_cast<uint32_t>(c.objects.size()));
    for (const auto &b : c.objects) {
        o.u16(b.cls);
        o.u8(static_cast<uint8_t>(b.prim));
        o.u32(b.first_part);
        o.u32(b.part_count);
        o.u32(b.first_attr);
        o.u32(b.attr_count);
        o.u32(b.first_depth);
        o.i32(b.south);
        o.i32(b.west);
        o.i32(b.north);
        o.i32(b.east);
    }
    o.u32(static_cast<uint32_t>(c.parts.size()));
    for (const auto &p : c.parts) {
        o.u32(p.first);
        o.u32(p.count);
    }
    o.u32(static_cast<uint32_t>(c.points.size()));
    for (const auto &p : c.points) {
        o.i32(p.lat);
        o.i32(p.lon);
    }
    o.u32(static_cast<uint32_t>(c.depths.size()));
    for (double d : c.depths) o.f64(d);
    o.u32(static_cast<uint32_t>(c.attrs.size()));
    for (const auto &a : c.attrs) {
        o.u16(a.attr);
        o.u32(a.value);
    }

    const std::string &body = o.bytes();
    Out h;
    h.raw(kMagic, sizeof kMagic);
    h.u32(kVersion);
    h.u64(kHeaderSize + body.size());
    h.u32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef *>(body.data()), static_cast<uInt>(body.size()))));
    return h.bytes() + body;
}

namespace {

bool range_ok(uint64_t first, uint64_t count, size_t size) { return first <= size && count <= size - first; }

// Every index the drawing follows lies inside its table.
bool check_links(const EncCell &c, std::string &why)
{
    for (size_t i = 0; i < c.objects.size(); ++i) {
        const EncObject &b = c.objects[i];
        if (b.cls >= c.classes.size() || static_cast<uint8_t>(b.prim) > 3 ||
            !range_ok(b.first_part, b.part_count, c.parts.size()) ||
            !range_ok(b.first_attr, b.attr_count, c.attrs.size())) {
            why = "object " + std::to_string(i) + " refers outside the tables";
            return false;
        }
        if (b.first_depth != kNoDepths &&
            (b.part_count == 0 || !range_ok(b.first_depth, c.parts[b.first_part].count, c.depths.size()))) {
            why = "object " + std::to_string(i) + " has depths outside the table";
            return false;
        }
    }
    for (const auto &p : c.parts)
        if (!range_ok(p.first, p.count, c.points.size())) {
            why = "a geometry part refers outside the points";
            return false;
        }
    for (const auto &a : c.attrs)
        if (a.attr >= c.attr_defs.size() || a.value >= c.strings.size()) {
            why = "an attribute refers outside the tables";
            return false;
        }
    for (const auto &m : c.meanings)
        if (m.attr >= c.attr_defs.size()) {
            why = "a value meaning refers outside the attributes";
            return false;
        }
    return true;
}

}  // namespace

bool EncParse(const std::string &bytes, EncCell &out, std::string &why)
{
    if (bytes.size() < kHeaderSize || std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0) {
        why = "not a converted chart cell";
        return false;
    }
    In h(bytes, sizeof kMagic);
    const uint32_t version = h.u32();
    uint64_t length = 0;
    {
        const uint32_t lo = h.u32(), hi = h.u32();
        length = (uint64_t(hi) << 32) | lo;
    }
    const uint32_t crc = h.u32();
    if (version != kVersion) {
        why = "converted by another version (" + std::to_string(version) + ")";
        return false;
    }
    if (length != bytes.size()) {
        why = "cut short or padded: " + std::to_string(bytes.size()) + " bytes of " + std::to_string(length);
        return false;
    }
    const auto *body = reinterpret_cast<const Bytef *>(bytes.data() + kHeaderSize);
    if (crc32(0, body, static_cast<uInt>(bytes.size() - kHeaderSize)) != crc) {
        why = "damaged (checksum differs)";
        return false;
    }

    EncCell c;
    In in(bytes, kHeaderSize);
    c.name = in.str();
    c.edition = in.str();
    c.update = in.str();
    c.issue_date = in.str();
    c.update_date = in.str();
    c.scale = in.u32();
    c.south = in.i32();
    c.west = in.i32();
    c.north = in.i32();
    c.east = in.i32();
    c.source_key = in.str();
    c.source_path = in.str();
    for (uint32_t n = in.count(4); in.ok() && n--;) c.notes.push_back(in.str());
    for (uint32_t n = in.count(10); in.ok() && n--;) {
        EncClass k;
        k.code = in.u16();
        k.acronym = in.str();
        k.name = in.str();
        c.classes.push_back(std::move(k));
    }
    for (uint32_t n = in.count(11); in.ok() && n--;) {
        EncAttrDef a;
        a.code = in.u16();
        a.acronym = in.str();
        a.name = in.str();
        a.type = static_cast<char>(in.u8());
        c.attr_defs.push_back(std::move(a));
    }
    for (uint32_t n = in.count(8); in.ok() && n--;) {
        EncMeaning m;
        m.attr = in.u16();
        m.id = in.u16();
        m.text = in.str();
        c.meanings.push_back(std::move(m));
    }
    for (uint32_t n = in.count(4); in.ok() && n--;) c.strings.push_back(in.str());
    for (uint32_t n = in.count(8); in.ok() && n--;) {
        EncText t;
        t.name = in.str();
        t.text = in.str();
        c.texts.push_back(std::move(t));
    }
    {
        const uint32_t n = in.count(39);
        c.objects.resize(n);
        for (auto &b : c.objects) {
            b.cls = in.u16();
            b.prim = static_cast<EncPrim>(in.u8());
            b.first_part = in.u32();
            b.part_count = in.u32();
            b.first_attr = in.u32();
            b.attr_count = in.u32();
            b.first_depth = in.u32();
            b.south = in.i32();
            b.west = in.i32();
            b.north = in.i32();
            b.east = in.i32();
        }
    }
    static_assert(sizeof(EncPart) == 8 && sizeof(EncPoint) == 8, "tables read as they lie in the file");
    {
        const uint32_t n = in.count(8);
        c.parts.resize(n);
        in.bulk(c.parts.data(), n, 8);
    }
    {
        const uint32_t n = in.count(8);
        c.points.resize(n);
        in.bulk(c.points.data(), n, 8);
    }
    {
        const uint32_t n = in.count(8);
        c.depths.resize(n);
        in.bulk(c.depths.data(), n, 8);
    }
    {
        const uint32_t n = in.count(6);
        c.attrs.resize(n);
        for (auto &a : c.attrs) {
            a.attr = in.u16();
            a.value = in.u32();
        }
    }
    if (!in.ok() || !in.at_end()) {
        why = in.ok() ? "bytes left over after the last table" : "a table runs past the end";
        return false;
    }
    if (!check_links(c, why)) return false;
    out = std::move(c);
    return true;
}

bool EncLoadFile(const std::string &path, EncCell &out, std::string &why)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st;
    // Shared: the cache's upkeep removes only files it can lock alone.
    while (fd >= 0 && ::flock(fd, LOCK_SH) != 0 && errno == EINTR) {
    }
    if (fd < 0 || fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        why = std::string("cannot be read: ") + (fd < 0 || errno ? std::strerror(errno) : "not a file");
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::string bytes(static_cast<size_t>(st.st_size), '\0');
    size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fd);
    bytes.resize(got);
    return EncParse(bytes, out, why);
}

bool EncPeekSource(int fd, std::string &source_key, std::string &source_path)
{
    // The fields before them are a few short texts: the first 64 KiB hold them all.
    std::string head(65536, '\0');
    ssize_t n;
    while ((n = ::pread(fd, head.data(), head.size(), 0)) < 0 && errno == EINTR) {
    }
    if (n < static_cast<ssize_t>(kHeaderSize)) return false;
    head.resize(static_cast<size_t>(n));
    if (std::memcmp(head.data(), kMagic, sizeof kMagic) != 0) return false;
    In h(head, sizeof kMagic);
    if (h.u32() != kVersion) return false;
    In in(head, kHeaderSize);
    for (int i = 0; i < 5; ++i) in.str();   // name, edition, update, issue and update dates
    in.u32();                               // scale
    for (int i = 0; i < 4; ++i) in.i32();   // extent
    std::string key = in.str(), where = in.str();
    if (!in.ok()) return false;
    source_key = std::move(key);
    source_path = std::move(where);
    return true;
}

int EncCell::class_index(const char *acronym) const
{
    for (size_t i = 0; i < classes.size(); ++i)
        if (classes[i].acronym == acronym) return static_cast<int>(i);
    return -1;
}

int EncCell::attr_index(const char *acronym) const
{
    for (size_t i = 0; i < attr_defs.size(); ++i)
        if (attr_defs[i].acronym == acronym) return static_cast<int>(i);
    return -1;
}

const std::string *EncCell::attr(const EncObject &o, int index) const
{
    if (index < 0) return nullptr;
    for (uint32_t i = 0; i < o.attr_count; ++i) {
        const EncAttr &a = attrs[o.first_attr + i];
        if (a.attr == index) return &strings[a.value];
    }
    return nullptr;
}

const std::string *EncCell::attr(const EncObject &o, const char *acronym) const
{
    return attr(o, attr_index(acronym));
}

const char *EncCell::meaning(int index, int id) const
{
    for (const auto &m : meanings)
        if (m.attr == index && m.id == id) return m.text.c_str();
    return nullptr;
}

const std::string *EncCell::text(const std::string &n) const
{
    for (const auto &t : texts)
        if (t.name == n) return &t.text;
    return nullptr;
}
