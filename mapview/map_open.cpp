// The open procedure of the current map and the timers that run it.
#include "mapview/map_open.h"

#include "mapview/current_map.h"
#include "mapview/georef_view.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "mapview/map_catalogue.h"
#include "shell/app_state.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"

#include <Xm/TextF.h>

#include <cerrno>
#include <unistd.h>
#include <optional>
#include <string>

namespace {

// The driver of the map shown now; it lets go of that map before the next one opens.
const MapDriver *shown_driver = nullptr;

void clear_current_map()
{
    curmap.file.clear();
    curmap.title.clear();
    curmap.line2.clear();
    curmap.line3.clear();
    curmap.line4.clear();
    curmap.line5.clear();
    curmap.line6.clear();
}

void first_map_timer(XtPointer, XtIntervalId *)
{
    open_current_map();
    RunStartupStage(kStartupFirstMap);
    RunMapOpenedHooks();
}

void reload_timer(XtPointer, XtIntervalId *)
{
    open_current_map();
    RunMapOpenedHooks();
}

}  // namespace

namespace {

// The map on the screen now: a map that cannot be opened leaves it as it was (refused
// before it is let go, or opened again when the refusal came later).
struct Shown {
    std::string file;
    int16_t type = -1;
} shown;

// Chosen map refused: the shown one is the current map again.
void keep_shown_map()
{
    app.current_map = shown.file;
    app.map_type = shown.type;
}

// A refusal once the shown map was let go: the shown map is opened again, once.
void reopen_shown_map()
{
    static bool reopening = false;
    if (reopening || shown.file.empty() || shown.file == app.current_map) return;
    keep_shown_map();
    reopening = true;
    open_current_map();
    reopening = false;
}

}  // namespace

void open_current_map()
{
    const std::string path = app.mapdir + "/" + app.current_map;
    const MapDriver &named = CurrentMapDriver();
    std::optional<MapDescription> d;
    if (!named.open_named) {
        // What can be known without opening is checked before the shown map is let go.
        if (!file_is_description(path) && ::access(path.c_str(), R_OK) == 0) {
            error(unknown_map_file_text(app.mapdir, app.current_map).c_str(), 0);
            if (!shown.file.empty()) keep_shown_map();
            return;
        }
        d = read_map_description(path);
        if (!d) {
            error("No map description file\nfor this map!", 0);
            if (!shown.file.empty()) keep_shown_map();
            return;
        }
    }
    if (shown_driver) {
        const MapDriver *drv = shown_driver;
        shown_driver = nullptr;
        if (drv->close) drv->close();
    }
    app.zoom = 1;
    app.origin_x = app.origin_y = 0;
    clear_map_calibration();
    clear_current_map();
    // The read-out (position, measurement) was the last map's; the new one writes its own.
    if (app.text_1) XmTextFieldSetString(app.text_1, const_cast<char *>(""));

    if (named.open_named) {
        std::string title;
        if (!named.open_named(app.current_map, title)) {
            error(named.open_error, errno);
            reopen_shown_map();
            return;
        }
        curmap.file = app.current_map;
        curmap.title = title.empty() ? "none" : title;
        SetMainTitle(curmap.title.c_str());
    } else {
        curmap.file = app.current_map;
        curmap.title = d->title;
        curmap.line2 = d->line2;
        curmap.line3 = d->line3;
        curmap.line4 = d->line4;
        curmap.line5 = d->line5;
        curmap.line6 = d->line6;
        SetMainTitle(curmap.title.c_str());
        const int16_t type = MapTypeForDescription(curmap);
        if (type < 0) {
            // Its type said why it cannot be shown; no other type makes a try of it.
            app.map_type = MAP_IMAGE;
            reopen_shown_map();
            return;
        }
        app.map_type = type;
    }
    shown_driver = &CurrentMapDriver();
    shown.file = app.current_map;
    shown.type = app.map_type;
    MapViewOpen(curmap);
}

void StartFirstMapTimer()
{
    XtAppAddTimeOut(app.app_context, 100, first_map_timer, nullptr);
}

void StartReloadTimer()
{
    XtAppAddTimeOut(app.app_context, 100, reload_timer, nullptr);
}
