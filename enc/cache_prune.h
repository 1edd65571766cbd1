// Upkeep of the converted-cell cache: a conversion no cell will be read from again goes, so
// the cache holds about one file per cell the user still has and opens.
//
// A conversion of a cell that changes is replaced in place (its file is named after the
// cell's path), so what piles up is the rest: conversions of cells deleted or moved, of cells
// changed since (the next open converts them again anyway), of cells not opened for months,
// and the temporaries of conversions killed part-way.
//
// Safe beside other running viewers: a viewer reads a cache file under a shared lock
// (EncLoadFile), and a file is removed only while this process holds it locked alone, after
// checking that the name still leads to the file it locked (a conversion may have renamed a
// fresh one over it). Once a reader has the bytes, removing the file takes nothing from it.
#pragma once
#include <ctime>
#include <string>

// A conversion unused this long goes even when its cell is still there (opening it again
// converts it again: seconds, once).
constexpr std::time_t kCellCacheMaxUnused = 90 * 24 * 3600;

// Prunes the cache folder `dir` at time `now`; `keep` (a file in it, or empty) is left alone
// whatever it looks like. Returns the number of files removed.
int PruneCellCache(const std::string &dir, const std::string &keep, std::time_t now);

// Marks a cache file as used now (its modification time: the conversion's content is
// checked by its source key, never by its time).
void TouchCellCache(const std::string &path);
