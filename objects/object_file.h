// The object file "zarn.obj" and marker files: the user's stamps and drawn lines as text.
// Writer and reader here are pure: bytes in, objects out (and back). Core: no X here.
#pragma once
#include "base/result.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "objects/object_list.h"

// The only header line the reader accepts, newline included.
extern const char kObjectFileHeader[];

// "%s/zarn.obj" in the map directory.
std::string ObjectFilePath(const std::string &mapdir);

// The file's bytes for the list: every stamp and line that is not imported, in list order.
// Routes and imported objects are never written.
std::string ObjectFileText(const ObjectList &list);

// One compact coordinate as read: number v (DDMMhh or DDDMMhh) and its letter. The value is
// negated for the given letter ('S' for latitudes, 'W' for longitudes).
double DecodeCompactCoordinate(double v, char letter, char negative_letter);

enum class ObjectParseResult {
    ok,           // read to the end, every line used
    bad_version,  // the first line is not exactly the header
    damaged,      // read to the end, but parts could not be used (each was reported)
};

// A reading that got past the header: what it could not use, each message as the error
// dialog shows it, in order; none when every line was used.
using ObjectFileNotes = std::vector<Failure>;

// Reads the bytes of an object or marker file and appends its stamps and lines to the list
// with `flags` (0 or OBJ_IMPORTED). Objects read before a fault stay in the list. What could
// not be used (a point that is not a coordinate, a line with fewer points than it claims, a
// stray line) is named in one note naming the lines. Fails, reading nothing, when the first
// line is not the header ("Can't read the object file.\nIncorrect version.\n").
Result<ObjectFileNotes> ParseObjectFile(std::string_view bytes, uint16_t flags);
// How far a reading got.
ObjectParseResult ObjectParseStatus(const Result<ObjectFileNotes> &read);

// Reads the file at path: false with errno set when it cannot be opened or read.
bool ReadObjectFileBytes(const char *path, std::string &bytes);
