// The driver registry, and opening a map through its driver.
#include "mapview/map_driver.h"

#include "mapview/current_map.h"
#include "mapview/mapview.h"
#include "raster/map_library.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/mode.h"

#include <Xm/Xm.h>
#include <array>

namespace {

bool refuse_open(CurrentMap &) { Bell(); return false; }

// The one answer for a map type whose owner is not built.
const MapDriver &missing_driver()
{
    static const MapDriver table = [] {
        MapDriver d;
        d.name = "none";
        d.can_calibrate = false;
        d.open = refuse_open;
        return d;
    }();
    return table;
}

std::array<const MapDriver *, kMapTypeCount> &drivers()
{
    static std::array<const MapDriver *, kMapTypeCount> table{};
    return table;
}

}  // namespace

void RegisterMapDriver(int16_t type, const MapDriver *driver)
{
    if (type >= 0 && type < kMapTypeCount) drivers()[static_cast<size_t>(type)] = driver;
}

const MapDriver &MapDriverFor(int16_t type)
{
    if (type < 0 || type >= kMapTypeCount) type = MAP_IMAGE;
    const MapDriver *d = drivers()[static_cast<size_t>(type)];
    return d ? *d : missing_driver();
}

const MapDriver &CurrentMapDriver() { return MapDriverFor(app.map_type); }

int16_t MapTypeForDescription(CurrentMap &map)
{
    for (int16_t t = kMapTypeCount - 1; t > MAP_IMAGE; --t) {
        const MapDriver *d = drivers()[static_cast<size_t>(t)];
        if (!d || !d->takes_description) continue;
        const int answer = d->takes_description(map);
        if (answer == kTakes) return t;
        if (answer == kRefuses) return -1;
    }
    // The map library's reading of the description: vector without a picture, else image.
    MapDescription d;
    d.line2 = map.line2;
    return description_map_type(d);
}

void MapViewOpen(CurrentMap &map)
{
    SetViewCursor(1);
    // A map opened before the first resize callback still needs the view's size.
    if (app.draw_w && (app.view_width == 0 || app.view_height == 0)) {
        Dimension w = 0, h = 0;
        XtVaGetValues(app.draw_w, XmNwidth, &w, XmNheight, &h, nullptr);
        app.view_width = w;
        app.view_height = h;
    }
    const MapDriver &drv = CurrentMapDriver();
    if (drv.open && drv.open(map)) {
        note_map_history(map.file.c_str(), app.profile_path.c_str());
        if (drv.show) drv.show();
    }
    SetViewCursor(0);
}

namespace {
void zoom_or_bell(void (*op)()) { op ? op() : Bell(); }
}  // namespace

void MapZoomIn() { zoom_or_bell(CurrentMapDriver().zoom_in); }
void MapZoomOut() { zoom_or_bell(CurrentMapDriver().zoom_out); }
void MapZoomOut4() { zoom_or_bell(CurrentMapDriver().zoom_out4); }
