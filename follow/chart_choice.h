// Which map of the library follows the boat: the finest map that holds the position, with a
// margin on either side of every edge so that a boat running along a chart's edge does not
// make the choice flip back and forth. Core: no X.
#pragma once
#include "follow/map_bounds.h"

#include <cstddef>
#include <set>
#include <string>
#include <vector>

// The maps whose bounds are known, looked up by position.
class BoundsIndex {
public:
    void clear();
    void add(MapBounds b);
    std::size_t size() const { return maps_.size(); }
    const std::vector<MapBounds> &maps() const { return maps_; }
    const MapBounds *find(const std::string &file) const;

private:
    std::vector<MapBounds> maps_;
};

// How far inside a map (positive, metres to its nearest edge) or outside it (negative,
// metres to its outline) a position lies.
double metres_inside(const MapBounds &map, double lat, double lon);

struct FollowMargins {
    // A map is left once the position is this many of its pixels outside it, and taken
    // once the position is this many inside; at least min_metres either way.
    double pixels = 32;
    double min_metres = 30;
    // A map counts as finer than the shown one below this share of its metres per pixel:
    // two panels of one scale never replace each other while one holds the boat.
    double finer = 0.8;
};
double follow_margin(const MapBounds &map, const FollowMargins &m);

struct FollowDecision {
    enum Kind { stay, open_map, open_world } kind = stay;
    const MapBounds *map = nullptr;   // for open_map
};

// The decision at a new position. `shown` is the map on the screen (null when it is the
// world or a map of unknown bounds); maps in `failed` are never chosen.
FollowDecision choose_follow_map(const BoundsIndex &index, const MapBounds *shown, double lat, double lon,
                                 const std::set<std::string> &failed, const FollowMargins &m = {});
