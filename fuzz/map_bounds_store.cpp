// Fuzzes the reader of the map bounds kept between runs (a file in the cache folder that
// anything may have damaged). What it keeps, written again and read back, must be the same.
#include "follow/bounds_cache.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const BoundsStore store = parse_bounds_store(std::string_view(reinterpret_cast<const char *>(data), size));
    const BoundsStore again = parse_bounds_store(serialise_bounds_store(store));
    for (const auto &[path, s] : store) {
        const auto at = again.find(path);
        if (at == again.end()) {
            // Only a name that cannot be written on one line is left out.
            if (path.find_first_of("\t\n\r") == std::string::npos && s.key.find_first_of("\t\n\r") == std::string::npos &&
                (!s.bounds || s.bounds->file.find_first_of("\t\n\r") == std::string::npos))
                std::abort();
            continue;
        }
        const StoredBounds &t = at->second;
        if (t.key != s.key || t.bounds.has_value() != s.bounds.has_value()) std::abort();
        if (!s.bounds) continue;
        if (t.bounds->file != s.bounds->file || t.bounds->type != s.bounds->type ||
            t.bounds->metres_per_pixel != s.bounds->metres_per_pixel || t.bounds->outline.size() != s.bounds->outline.size())
            std::abort();
        for (size_t i = 0; i < s.bounds->outline.size(); ++i)
            if (t.bounds->outline[i].lat != s.bounds->outline[i].lat || t.bounds->outline[i].lon != s.bounds->outline[i].lon)
                std::abort();
    }
    return 0;
}
