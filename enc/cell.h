// An electronic chart cell in the program's own form: what the importer takes from the cell
// and its updates once, and what the portrayal, the pick report and the tools walk without
// GDAL. Positions are integers in units of 1e-7 degree, the cells' own resolution.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

enum class EncPrim : uint8_t { none = 0, point = 1, line = 2, area = 3 };

struct EncPoint {
    int32_t lat, lon;   // 1e-7 degree
};

// A run of points: a ring of an area (the first of an object is its outer ring; the others
// are holes or further outer rings, all filled even-odd), a part of a line, or the soundings.
struct EncPart {
    uint32_t first, count;
};

struct EncAttr {
    uint16_t attr;      // index into EncCell::attr_defs
    uint32_t value;     // index into EncCell::strings (lists joined with ',')
};

constexpr uint32_t kNoDepths = 0xFFFFFFFFu;

struct EncObject {
    uint16_t cls = 0;   // index into EncCell::classes
    EncPrim prim = EncPrim::none;
    uint32_t first_part = 0, part_count = 0;
    uint32_t first_attr = 0, attr_count = 0;
    uint32_t first_depth = kNoDepths;   // soundings: the depth of each point of the first part
    int32_t south = 0, west = 0, north = 0, east = 0;   // bounds (1e-7 degree)
};

struct EncClass {
    uint16_t code = 0;          // the standard's object class number
    std::string acronym;        // "LIGHTS"
    std::string name;           // "Light"
};

struct EncAttrDef {
    uint16_t code = 0;
    std::string acronym;        // "COLOUR"
    std::string name;           // "Colour"
    char type = 'A';            // E enumerated, L list, F float, I integer, A/S text
};

// The meaning of one value of an enumerated or list attribute ("COLOUR" 3: "red").
struct EncMeaning {
    uint16_t attr;              // index into EncCell::attr_defs
    uint16_t id;
    std::string text;
};

struct EncText {
    std::string name;           // the file name a TXTDSC or NTXTDS attribute gives
    std::string text;
};

struct EncCell {
    std::string name;           // DSID_DSNM: "US4MD81M.000"
    std::string edition;        // DSID_EDTN
    std::string update;         // DSID_UPDN: the last update applied ("0": none)
    std::string issue_date;     // DSID_ISDT
    std::string update_date;    // DSID_UADT
    uint32_t scale = 0;         // DSPM_CSCL, the compilation scale
    int32_t south = 0, west = 0, north = 0, east = 0;   // extent of every object
    std::vector<std::string> notes;   // what the import has to tell (an update missing, ...)
    std::string source_key;     // the cell files' names, sizes and times it was made from
    std::string source_path;    // the base cell's absolute path (what the cache's upkeep checks)

    std::vector<EncClass> classes;
    std::vector<EncAttrDef> attr_defs;
    std::vector<EncMeaning> meanings;
    std::vector<std::string> strings;
    std::vector<EncText> texts;
    std::vector<EncObject> objects;
    std::vector<EncPart> parts;
    std::vector<EncPoint> points;
    std::vector<double> depths;
    std::vector<EncAttr> attrs;

    // Lookups for the portrayal and the reports. -1 / null when absent.
    int class_index(const char *acronym) const;
    int attr_index(const char *acronym) const;
    const std::string *attr(const EncObject &o, int attr_index) const;
    const std::string *attr(const EncObject &o, const char *acronym) const;
    const char *meaning(int attr_index, int id) const;
    const std::string *text(const std::string &name) const;
};

// Serialised form: a fixed header (magic, version, length, CRC-32 of the rest), then the
// sections above in order. The reader checks every count and index against the bytes it
// has and against the tables they refer to; a cell that fails any check is refused with the
// reason, never partly used.
std::string EncSerialise(const EncCell &cell);
bool EncParse(const std::string &bytes, EncCell &out, std::string &why);
// Reads a cache file; false with the reason when it is missing, cut short or damaged. It is
// read under a shared lock, which the cache's upkeep respects (enc/cache_prune.h).
bool EncLoadFile(const std::string &path, EncCell &out, std::string &why);
// The source key and path of a cache file open on `fd`, read from its first bytes only (the
// rest is neither read nor checked); false when they are not there in this version's form.
bool EncPeekSource(int fd, std::string &source_key, std::string &source_path);
