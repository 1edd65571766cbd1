// The files of one cell on disk (the base cell and the updates beside it), the key a cached
// conversion is checked against, and where that conversion is kept.
#pragma once
#include <string>
#include <vector>

struct CellFile {
    std::string path;
    int number = 0;     // 0 the base cell, else the update's number (its extension)
};

struct CellFiles {
    std::string stem;                  // "US4MD81M"
    std::vector<CellFile> updates;     // by number
    // Name, size and modification time of the base and of every update, one after the other:
    // a cache made from other files (a new update, an edited cell) no longer matches.
    std::string key;
};

// `path` must name a readable regular file whose name ends in ".000" (any case). False with
// the reason otherwise (a directory of that name, a missing file).
bool FindCellFiles(const std::string &path, CellFiles &out, std::string &why);

// True when the name ends in ".000" (any case): the name of a base cell.
bool IsCellName(const std::string &path);

// The absolute path of `path` as the cache names it (made absolute, not resolved through
// links: a cell is known by where the user keeps it).
std::string CellAbsolutePath(const std::string &path);

// The cache file of the cell at `path`: $XDG_CACHE_HOME/zarn/enc/ (else ~/.cache/zarn/enc/),
// named after the cell and its absolute path. Empty when neither variable is set.
std::string CellCachePath(const std::string &path);
