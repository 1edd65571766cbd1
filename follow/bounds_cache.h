// The map library's bounds kept between runs, so that following the boat never waits for
// thousands of chart headers: one line per map file (its path, the key its reading depends
// on, and the bounds or that there are none), in $XDG_CACHE_HOME/zarn/map-bounds (else
// ~/.cache/zarn/). A line that does not read whole is left out and the map read again.
// Core: no X.
#pragma once
#include "follow/map_bounds.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>

struct StoredBounds {
    std::string key;                   // map_bounds_key when it was read
    std::optional<MapBounds> bounds;   // none: the map has no bounds to follow
};

// By the map's path (map directory / file).
using BoundsStore = std::map<std::string, StoredBounds>;

std::string serialise_bounds_store(const BoundsStore &store);
BoundsStore parse_bounds_store(std::string_view text);

// The cache file; empty when neither XDG_CACHE_HOME nor HOME is set.
std::string bounds_store_path();
BoundsStore read_bounds_store(const std::string &path);
bool write_bounds_store(const std::string &path, const BoundsStore &store);
