// Fuzzes summary and object records: the input is both the summary file and the object file
// of one layer, drawn into a view around its first box on a recording canvas, so every
// offset, length and vertex block the records name is followed as the drawing follows it.
#include "vector/drawtool.h"
#include "vector/projection.h"
#include "vector/recording_canvas.h"
#include "vector/vmap_records.h"

#include <cstdint>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static VectorMap map;
    map.width = 200;
    map.height = 150;
    map.centerLat = 10;
    map.centerLon = 20;
    map.latSpan = 40;
    map.lonSpan = 60;
    if (size >= 8) {
        // The view comes from the input too, so views across 180 degrees and at the poles are tried.
        map.centerLat = float(int8_t(data[0]) % 91);
        map.centerLon = float(int16_t(data[1] << 8 | data[2]) % 181);
        map.latSpan = float(data[3] % 200 + 1) / 10.0f;
        map.lonSpan = float(data[4] % 250 + 1) / 5.0f;
    }
    SetupProjection(map);
    RecordingCanvas canvas;
    StyleBlock line, fill;
    canvas.MakeStyleGC(line);
    canvas.MakeStyleGC(fill);
    const size_t whole = size / kSummaryRecordSize * kSummaryRecordSize;
    for (size_t at = 0; at < whole && at < 64 * kSummaryRecordSize; at += kSummaryRecordSize) {
        SummaryRecord rec = ReadSummaryRecord(data + at);
        if (rec.offset < 0) continue;
        ObjectHeader h;
        if (!ReadObjectHeader(data, size, rec.offset, h)) continue;
        if (h.vertices < data || h.vertices + h.vertices_size > data + size) __builtin_trap();
        DrawLines(canvas, map, h, rec.box, line);
        DrawPolygon(canvas, map, h, rec.box, fill, line);
        DrawPoint(canvas, map, rec, line);
        canvas.recorded.clear();
    }
    return 0;
}
