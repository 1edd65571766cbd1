// Writers of the vector data directory's records: the builder writes real data with them
// and the tests make their small tiles with the same code.
#pragma once
#include "vector/vmap_records.h"

#include <cstdint>
#include <string>
#include <vector>

struct MicroPoint {
    int32_t lon, lat;
};
using MicroRing = std::vector<MicroPoint>;

// One layer of one tile being written: NAME.lyr, NAME.sum and NAME.obj.
class LayerWriter {
public:
    // type 3 point (one part of one point), 4 line, 5 area; code: three characters.
    void add(int type, const char *code, const std::string &name, const std::vector<MicroRing> &parts);
    // A summary record with no object (offset -1).
    void add_empty(const MicroBox &box);
    bool empty() const { return sum_.empty(); }
    // Writes the three files; false with errno set on failure.
    bool write(const std::string &dir, const std::string &name) const;
    const std::string &summary_bytes() const { return sum_; }
    const std::string &object_bytes() const { return obj_; }

private:
    std::string sum_, obj_;
};

// The box of the parts (east below west when they cross 180 degrees is not made here: the
// sources are split at 180).
MicroBox BoundsOf(const std::vector<MicroRing> &parts);

void PutBE32(std::string &out, uint32_t v);
// "places.lyr": 32 bytes not read, then the box shifted to be positive.
std::string TileBoxBytes(const MicroBox &box);
// An index line "west south east north CODE NAME\n".
std::string IndexLineText(const MicroBox &box, const char *code, const char *name);

struct PlaceOut {
    int32_t lat, lon, importance;
    std::string name;   // at most 240 bytes are written
};
// The whole "places.dat": the 64-byte header, then the records in the given order.
std::string PlacesBytes(const std::vector<PlaceOut> &places);

bool WriteFileBytes(const std::string &path, const std::string &bytes);
