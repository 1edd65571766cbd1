// The map catalogue: the map directory check, the map database "map.db" (plain maps and
// chart sets expanded into their panels), map description files, the chosen-file check and
// the [Maps] history. The kinds of map file (mapview/map_kinds.h) say which files are maps by
// themselves and which list panels. No X here: texts the user must see are handed back as MapMessage
// for the shell's dialogs, and the selection dialog only displays what map_tree() returns.
#pragma once
#include "base/result.h"
#include "mapview/map_kinds.h"
#include "mapview/map_types.h"
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A text for a message dialog, with the system's error text for its second line (empty
// when no system call failed).
struct MapMessage {
    enum Kind { Error, InternalError, Fatal };
    Kind kind = Error;
    std::string text;
    std::string system_error;
};

// Entry flag bits.
constexpr unsigned MAPDB_GROUP = 1;   // chart-set group: a folder in the tree, no file
constexpr unsigned MAPDB_PANEL = 2;   // chart panel, opened as a BSB chart
constexpr unsigned MAPDB_MEMBER = 4;  // member of the group entry before it

struct MapDbEntry {
    std::optional<std::string> name;  // shown in the dialog; none when a K record lacked NA=
    std::optional<std::string> file;  // relative to the map directory; none for a group, or a
                                      // panel whose FN= was missing or led outside the directory
    unsigned flags = 0;
    int16_t type = -1;                // a panel's map type (the kind whose set listed it)
};

struct MapDatabase {
    std::vector<MapDbEntry> entries;    // file order; grows past the historic 1000 slots
    std::vector<MapMessage> messages;   // for the dialogs, in the order they arose
};

// Parses map.db text. A line naming a chart set of a registered kind is expanded into its
// panels through the kind's reader (or through `reader` where one is given, for tests).
MapDatabase parse_map_db(std::string_view text, const std::string &mapdir,
                         const ChartSetReader *reader = nullptr);
// Reads "%s/map.db"; fails with "Can't open map database!\n" and errno when it cannot be
// opened (the viewer cannot go on without it).
Result<MapDatabase> read_map_db(const std::string &mapdir, const ChartSetReader *reader = nullptr);

// The dialog's view of the database: the root's children in order; a group holds the
// panel entries that follow it.
struct MapTreeNode {
    const MapDbEntry *entry = nullptr;
    std::vector<const MapDbEntry *> members;  // only for a group
    bool is_group() const { return entry && (entry->flags & MAPDB_GROUP); }
};
std::vector<MapTreeNode> map_tree(const std::vector<MapDbEntry> &entries);

// The text the dialog shows for each entry (same order): its name, and where that name is
// not the only one of its kind (the panels of a chart set often share one long title), the
// file name after it in brackets, so that the rows can be told apart.
std::vector<std::string> map_entry_labels(const std::vector<MapDbEntry> &entries);

// The start-up check of the map directory and its database; the failure is the text (with
// errno where a call failed) that ends the program.
Result<void> check_map_directory(const std::string &mapdir);

// Checks that "%s/%s" (mapdir, name) is an existing, regular, readable file. With `fold`
// the name is folded to lower case first; when no file has the folded name, the name as
// written is tried, since chart sets are often unpacked with upper-case names. Gives the name
// found on disk, or the text for the error dialog.
Result<std::string> check_map_file(const std::string &mapdir, const std::string &name, bool fold);

// What "OK" in the selection dialog does with an entry: check its file (folded where its kind
// folds names) and give the name and type to open; a failure (the bell) for a group, with no
// message, or a bad file, with check_map_file's. A file of no registered kind is given as
// MAP_IMAGE: its description decides.
struct MapChoice {
    std::string file;
    int16_t type = 0;
};
Result<MapChoice> choose_map_entry(const std::string &mapdir, const MapDbEntry &entry);

// Lines of a map description file (lines beyond the sixth are not read).
struct MapDescription {
    std::string title, line2, line3, line4, line5, line6;
};
constexpr std::size_t kMapLineMax = 254;  // longest line of map.db and description files
MapDescription parse_map_description(std::string_view text);
std::optional<MapDescription> read_map_description(const std::string &path);

// Map types.
// The type the map `current_map` of `mapdir` opens as at start-up: its kind's, else MAP_IMAGE
// (a description, whose own type is read when it opens).
int16_t startup_map_type(const std::string &mapdir, const std::string &current_map);
// Whether the first bytes of a file can be a map description (text lines, or nothing); false
// for pictures, TIFFs and other binary files listed by mistake.
bool is_description_text(std::string_view head);
bool file_is_description(const std::string &path);
// The error text for a map file that is of no registered kind and no description.
std::string unknown_map_file_text(const std::string &mapdir, const std::string &name);
// Type a description gives: vector when line 2 is empty, else image; a GeoTIFF candidate
// when line 3 is exactly "DRG" (it becomes GeoTIFF only once the TIFF loads).
int16_t description_map_type(const MapDescription &d);
bool description_is_geotiff(const MapDescription &d);

// [Maps] history in the profile: "current" becomes `name`, the older ones shift down
// map1..map5; nothing happens when `name` is already current. The result is the save's.
Result<void> note_map_history(const char *name, const char *profile_path);
