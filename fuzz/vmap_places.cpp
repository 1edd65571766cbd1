// Fuzzes the places file: every record walked from byte 64 and placed as a label in a small
// view, as the city labels read it.
#include "vector/label.h"
#include "vector/projection.h"
#include "vector/recording_canvas.h"
#include "vector/vmap_records.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static VectorMap map;
    map.width = 300;
    map.height = 200;
    map.latSpan = 180;
    map.lonSpan = 360;
    SetupProjection(map);
    RecordingCanvas canvas;
    StyleBlock dot;
    canvas.MakeStyleGC(dot);
    std::vector<LabelBox> placed;
    size_t at = kPlacesHeaderSize;
    PlaceRecord r;
    int n = 0;
    while (NextPlaceRecord(data, size, &at, r)) {
        if (r.name < reinterpret_cast<const char *>(data) ||
            r.name + r.name_len > reinterpret_cast<const char *>(data + size) || at > size)
            __builtin_trap();
        if (++n <= 200)
            PlaceLabel(canvas, map, r.lat, r.lon, n <= 3 ? LabelFont::large : LabelFont::small, r.name,
                       int(r.name_len), n % 2 ? dot : StyleBlock{}, placed);
    }
    return 0;
}
