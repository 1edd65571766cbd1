#include "follow/library_bounds.h"

#include "mapview/map_kinds.h"
#include "mapview/map_types.h"

#include <cstring>

void LibraryBounds::start(const std::string &mapdir, const MapDatabase &db, BoundsStore store)
{
    mapdir_ = mapdir;
    entries_.clear();
    for (const MapDbEntry &e : db.entries)
        if (e.file && !(e.flags & MAPDB_GROUP)) entries_.push_back(e);
    next_ = 0;
    store_ = std::move(store);
    index_.clear();
    unconverted_.clear();
    world_.clear();
    changed_ = false;
}

bool LibraryBounds::step(std::chrono::steady_clock::duration budget)
{
    const auto until = std::chrono::steady_clock::now() + budget;
    while (next_ < entries_.size()) {
        read_one(entries_[next_++]);
        if (std::chrono::steady_clock::now() >= until) break;
    }
    return done();
}

void LibraryBounds::read_one(const MapDbEntry &entry)
{
    const Result<MapChoice> choice = choose_map_entry(mapdir_, entry);
    if (!choice) return;
    if (choice->type == MAP_IMAGE && world_.empty()) {
        const std::optional<MapDescription> d = read_map_description(mapdir_ + "/" + choice->file);
        if (d && d->line2.empty()) {
            world_ = choice->file;
            return;
        }
    }
    take(*choice, false);
}

void LibraryBounds::take(const MapChoice &map, bool again)
{
    const std::string path = mapdir_ + "/" + map.file;
    const std::string key = map_bounds_key(mapdir_, map.file, map.type);
    auto at = store_.find(path);
    if (again || at == store_.end() || at->second.key != key) {
        StoredBounds s{key, read_map_bounds(mapdir_, map.file, map.type)};
        at = store_.insert_or_assign(path, std::move(s)).first;
        changed_ = true;
    }
    if (at->second.bounds) {
        MapBounds b = *at->second.bounds;
        b.file = map.file;
        index_.add(std::move(b));
        return;
    }
    const MapFileKind *kind = MapFileKindOfType(map.type);
    if (!again && kind && std::strcmp(kind->name, "enc") == 0) unconverted_.push_back(map);
}

void LibraryBounds::reread(const MapChoice &map) { take(map, true); }
