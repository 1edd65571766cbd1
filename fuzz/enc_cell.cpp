// Fuzzes the reader of the cached chart cell. Input with an odd first byte is given a header
// with the right length and checksum, so that most runs reach the tables. Whatever is read
// must write out to the same bytes, and draw and pick without leaving its tables.
#include "enc/cell.h"
#include "enc/pick.h"
#include "enc/portrayal.h"
#include "vector/recording_canvas.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <string>

namespace {

void check(bool ok)
{
    if (!ok) __builtin_trap();
}

std::string with_header(const uint8_t *data, size_t size)
{
    std::string s("ZARNENC\n", 8);
    const uint32_t version = 1;
    const uint64_t length = 24 + size;
    const uint32_t crc = static_cast<uint32_t>(crc32(0, data, static_cast<uInt>(size)));
    s.append(reinterpret_cast<const char *>(&version), 4);
    s.append(reinterpret_cast<const char *>(&length), 8);
    s.append(reinterpret_cast<const char *>(&crc), 4);
    s.append(reinterpret_cast<const char *>(data), size);
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0) return 0;
    const std::string bytes = (data[0] & 1) ? with_header(data + 1, size - 1) : std::string(reinterpret_cast<const char *>(data), size);
    EncCell c;
    std::string why;
    if (!EncParse(bytes, c, why)) {
        check(!why.empty());
        return 0;
    }
    check(EncSerialise(c) == bytes);
    if (c.objects.size() > 2000 || c.points.size() > 20000) return 0;   // keep each run short
    ChartPortrayal p;
    p.set_cell(&c);
    RecordingCanvas rc;
    ChartView v;
    v.cell_scale = c.scale ? c.scale : 1;
    v.lat = (c.south + double(c.north)) * 0.5e-7;
    v.lon = (c.west + double(c.east)) * 0.5e-7;
    v.width = 64;
    v.height = 48;
    if (!(v.lat > -80 && v.lat < 80 && v.lon >= -180 && v.lon <= 180)) return 0;
    p.draw(rc, v);
    (void)EncPickReport(c, EncPick(c, v, 32, 24, 8));
    return 0;
}
