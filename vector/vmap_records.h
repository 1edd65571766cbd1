// The on-disk records of the vector data directory, read from mapped files with every offset
// and length checked against the mapping: index lines, tile boxes, summary records, object
// records with their vertex blocks, and the places file.
#pragma once
#include "vector/vector_map.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline uint32_t ReadBE32(const uint8_t *p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}
inline uint16_t ReadBE16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }

// A box in signed microdegrees; west may exceed east when it crosses 180 degrees.
struct MicroBox {
    int32_t west = 0, south = 0, east = 0, north = 0;
};

// "west south east north CODE NAME": the failure "  invalid index line: LINE" when fewer
// than six fields are read or a corner lies off the globe.
struct IndexLine {
    MicroBox box;
    char code[3] = "";
    char name[64] = "";
};
Result<void> ParseIndexLine(const char *line, IndexLine &out);

// The tile box at byte 32 of a "places.lyr" file: false when the file is shorter.
bool ReadTileBox(const uint8_t *data, size_t size, MicroBox &box);

constexpr size_t kSummaryRecordSize = 32;
struct SummaryRecord {
    int32_t offset = -1;   // negative: no object
    MicroBox box;          // for a point: west/south hold its position
};
SummaryRecord ReadSummaryRecord(const uint8_t *record);

// Reads the object at `offset` of an object file into `header`. The failure
// "file size = %ld, offset = %ld, size = %ld" when the record does not lie wholly inside the
// file or its texts and vertex count run past its own length.
Result<void> ReadObjectHeader(const uint8_t *data, size_t size, int64_t offset, ObjectHeader &header);

// Walks a vertex block (count, then vertices of varying length) without reading past it.
class VertexReader {
public:
    VertexReader(const uint8_t *block, size_t size);
    // Next vertex: longitude and latitude in signed microdegrees and the new-part flag.
    // False at the end of the vertices or of the block.
    bool next(int32_t &lon, int32_t &lat, bool &new_part);
    uint32_t count() const { return count_; }

private:
    const uint8_t *p_, *end_;
    uint32_t count_ = 0, read_ = 0;
};

// One record of "places.dat" (records start at byte 64).
struct PlaceRecord {
    int32_t lat = 0, lon = 0, importance = 0;
    const char *name = nullptr;
    size_t name_len = 0;
};
constexpr size_t kPlacesHeaderSize = 64;
// Reads the record at `*offset` and moves past it; false at the end or at a record that is
// shorter than its header or reaches past the file.
bool NextPlaceRecord(const uint8_t *data, size_t size, size_t *offset, PlaceRecord &out);
