// The bounds of every map a map database lists, read a few at a time so that a library of
// thousands never holds up the viewer, readings kept between runs reused when their files
// are unchanged. Core: no X.
#pragma once
#include "follow/bounds_cache.h"
#include "follow/chart_choice.h"

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

class LibraryBounds {
public:
    // Starts over with the maps of `db` in `mapdir` and the readings of `store`.
    void start(const std::string &mapdir, const MapDatabase &db, BoundsStore store);
    // Reads maps until all are read or `budget` has passed; true once every map is read.
    bool step(std::chrono::steady_clock::duration budget);
    bool done() const { return next_ == entries_.size(); }

    const BoundsIndex &index() const { return index_; }
    const BoundsStore &store() const { return store_; }
    // Whether a reading was made that the store did not hold (it is worth writing).
    bool store_changed() const { return changed_; }
    // The first vector map listed (a map of everywhere: the world), "" when none is.
    const std::string &world() const { return world_; }
    const std::string &mapdir() const { return mapdir_; }
    // Electronic chart cells whose extent is unknown because they were never converted (the
    // converter can be run for them, away from the event loop), in the library's order.
    const std::vector<MapChoice> &unconverted() const { return unconverted_; }
    // Reads a map's bounds again (after its cell was converted) into the index and the store.
    void reread(const MapChoice &map);

private:
    void read_one(const MapDbEntry &entry);
    void take(const MapChoice &map, bool again);

    std::string mapdir_;
    std::vector<MapDbEntry> entries_;
    std::size_t next_ = 0;
    BoundsStore store_;
    BoundsIndex index_;
    std::vector<MapChoice> unconverted_;
    std::string world_;
    bool changed_ = false;
};
