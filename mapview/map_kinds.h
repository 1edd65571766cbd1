// The kinds of map file that are maps by themselves, without a description (a chart panel, an
// electronic chart cell, a GeoTIFF with its own geo keys). Each map type that has such files
// registers its kind from its own folder: how it knows its files (by name and first bytes, as
// GDAL's drivers identify theirs), whether their names are folded, and the chart-set files
// that list its panels. Nothing else in the program knows file names or extensions.
#pragma once
#include "base/result.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One chart-set file as read: records found by key, fields cut at the next comma.
class ChartSetFile {
public:
    virtual ~ChartSetFile() = default;
    // Field `field` (e.g. "FN=") of record `key` (e.g. "K01", "K02/"), the record's value
    // cut to capacity - 1; none when the record or the field is missing. A null field
    // gives the whole value.
    virtual std::optional<std::string> field(const char *key, const char *field, std::size_t capacity) const = 0;
};

// The chart-set side of a kind. Each set read is a value of its own, held by the caller.
struct ChartSetReader {
    // Reads chart-set file `name` (relative to `mapdir`); the failure names the file, with
    // errno where the system refused it.
    Result<std::unique_ptr<ChartSetFile>> (*open)(const std::string &mapdir, const std::string &name);
};

struct MapFileKind {
    const char *name = "";   // the map type's name ("bsb")
    int16_t type = -1;       // the map type's number
    // How the message about a file of no known kind names these files: "a chart (.kap)".
    const char *what = "";
    // Whether a file listed as `name`, whose first bytes are `head` (empty when it cannot be
    // read), is a map of this kind.
    bool (*identify)(std::string_view name, std::string_view head) = nullptr;
    // Names are looked up folded to lower case first (see base/folded_name.h).
    bool fold_names = false;
    // A listed file ending in this suffix (any case) is a set of this kind's panels, read
    // through set_reader. Null: the kind has no sets.
    const char *set_suffix = nullptr;
    const ChartSetReader *set_reader = nullptr;
    // The set's members may lie in folders below the set file (an exchange set's cells);
    // never above it or elsewhere.
    bool set_in_subfolders = false;
};

// Adds a kind; a second kind of the same name is the same kind, and is kept once.
void RegisterMapFileKind(const MapFileKind &kind);
const std::vector<MapFileKind> &MapFileKinds();
const MapFileKind *MapFileKindOfType(int16_t type);

// How many first bytes of a file the kinds are shown.
constexpr std::size_t kMapHeadBytes = 2048;
// The first bytes of "dir/name": empty when it is not a regular file or cannot be read (a FIFO
// is never opened for reading, so that nothing blocks).
std::string read_map_head(const std::string &path);

// The kind a listed file is, with `name` rewritten to the name found on disk where the kind
// folds names; null when it is none of them (a map description, or no map at all).
const MapFileKind *identify_map_file(const std::string &mapdir, std::string &name);
