// The open procedure of the current map and the [Maps] history in the profile.
#include "app/map_open.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "mapview/owner_hooks.h"
#include "profile/profile.h"

#include <cerrno>
#include <cstring>
#include <string>

namespace {
void (*release_hook)() = nullptr;
}

void set_map_release_hook(void (*hook)())
{
    release_hook = hook;
}

void note_map_history(const char *name)
{
    const char *path = app.profile_path.c_str();
    char current[256];
    PROFILE_ReadString("Maps", "current", "", current, sizeof current, path);
    if (std::strcmp(current, name) == 0) return;
    static const char *const keys[] = {"current", "map1", "map2", "map3", "map4", "map5"};
    for (int i = 4; i >= 0; --i) {
        char value[256];
        PROFILE_ReadString("Maps", keys[i], "", value, sizeof value, path);
        if (value[0]) PROFILE_WriteString("Maps", keys[i + 1], value, path);
    }
    PROFILE_WriteString("Maps", "current", name, path);
    PROFILE_Flush();
}

void open_current_map()
{
    const std::string path = app.mapdir + "/" + app.current_map;
    if (release_hook) {
        void (*hook)() = release_hook;
        release_hook = nullptr;
        hook();
    }
    app.zoom = 1;
    app.origin_x = app.origin_y = 0;
    clear_map_calibration();
    curmap.file.clear();
    curmap.title.clear();
    curmap.line2.clear();
    curmap.line3.clear();
    curmap.line4.clear();
    curmap.line5.clear();
    curmap.line6.clear();

    if (app.map_type == MAP_BSB) {
        std::string title;
        if (!open_chart_panel(app.current_map, title)) {
            error("Can't read the BSB map file!\n", errno);
            return;
        }
        curmap.file = app.current_map;
        curmap.title = title.empty() ? "none" : title;
        app.zoom = 4;
        SetMainTitle(curmap.title.c_str());
    } else {
        std::string lines[6];
        if (!read_map_description(path, lines)) {
            error("No map description file\nfor this map!", 0);
            return;
        }
        curmap.file = app.current_map;
        curmap.title = lines[0];
        curmap.line2 = lines[1];
        curmap.line3 = lines[2];
        curmap.line4 = lines[3];
        curmap.line5 = lines[4];
        curmap.line6 = lines[5];
        if (curmap.line2.empty()) app.map_type = MAP_VECTOR;
        SetMainTitle(curmap.title.c_str());
        if (curmap.line3 == "DRG" && geotiff_load(curmap)) {
            app.map_type = MAP_GEOTIFF;
            app.zoom = 4;
        }
    }
    MapViewOpen(curmap);
}
