// The real cell US4MD81M as the start-up map of a viewer: its files linked (not copied) into
// the maps directory, listed in map.db, and converted into a cache of the test's own.
#pragma once

#include "tests/harness/harness.h"

#include <filesystem>
#include <string>

namespace zarn::test {

inline constexpr const char *kEncCellDir = "enc/US4MD81M";
inline constexpr const char *kEncCellTitle = "US4MD81M, edition 31, update 3 (2025-09-23)";

inline Viewer::Options EncCellViewerOptions(const TempDir &cache)
{
    Viewer::Options o;
    o.env = {{"XDG_CACHE_HOME", cache.path()}};
    o.sections = "[Maps]\r\ncurrent=US4MD81M.000\r\n[Layout]\r\nmain=1000x740+0+0\r\n";
    o.prepare = [](const std::string &home) {
        for (const auto &e : std::filesystem::directory_iterator(data_path(kEncCellDir)))
            std::filesystem::create_symlink(e.path(), home + "/maps/" + e.path().filename().string());
        write_file(home + "/maps/map.db", "US4MD81M.000 Cove Point to Hackett Point\n");
    };
    return o;
}

}  // namespace zarn::test
