// The open procedure of the current map and the [Maps] history in the profile.
#include "app/map_open.h"

#include "app/app_state.h"
#include "app/messages.h"
#include "app/startup.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "mapview/owner_hooks.h"
#include "raster/map_library.h"

#include <cerrno>
#include <string>

namespace {
void (*release_hook)() = nullptr;
}

void set_map_release_hook(void (*hook)())
{
    release_hook = hook;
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
        const std::optional<MapDescription> d = read_map_description(path);
        if (!d) {
            error("No map description file\nfor this map!", 0);
            return;
        }
        curmap.file = app.current_map;
        curmap.title = d->title;
        curmap.line2 = d->line2;
        curmap.line3 = d->line3;
        curmap.line4 = d->line4;
        curmap.line5 = d->line5;
        curmap.line6 = d->line6;
        if (description_map_type(*d) == MAP_VECTOR) app.map_type = MAP_VECTOR;
        SetMainTitle(curmap.title.c_str());
        if (description_is_geotiff(*d) && geotiff_load(curmap)) {
            app.map_type = MAP_GEOTIFF;
            app.zoom = 4;
        }
    }
    MapViewOpen(curmap);
}
