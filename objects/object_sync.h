// Keeping the object file in step with another viewer on the same map directory: this run
// saves over the file only what it changed, and what the other wrote since this run last
// read or wrote the file is taken in, never overwritten. Core: no X here.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The records of an object file text, header left out: one per stamp or line, each its
// keyword line with the coordinate lines that follow it.
std::vector<std::string_view> ObjectFileRecords(std::string_view text);

struct ObjectMerge {
    std::vector<std::size_t> drop;   // indices of our records the other writer removed
    std::string add;                 // the records it added, as file text without header
};

// base: the file as this run last held it; disk: the file now; ours: what this run would
// write. Records are compared as text and counted, so a stamp placed twice on one spot is
// two records.
ObjectMerge MergeObjectFile(std::string_view base, std::string_view disk, std::string_view ours);

// Where this user's objects of a map directory are saved: the directory's own "zarn.obj"
// when this user may save there (the directory takes a new file, or the file itself is
// writable); else "zarn.obj" in the user's data directory ($XDG_DATA_HOME/zarn, by default
// ~/.local/share/zarn), since a normal user cannot write a system-wide map directory.
std::string ObjectFileLocation(const std::string &mapdir);

// Creates the directory and those above it that are missing (mode 0700).
void MakeDirectories(const std::string &dir);
