// The driver registry, and opening a map through its driver.
#include "mapview/map_driver.h"

#include "mapview/current_map.h"
#include "mapview/mapview.h"
#include "mapview/map_catalogue.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/mode.h"
#include "shell/registration_keys.h"
#include "shell/profile_save.h"

#include <Xm/Xm.h>
#include <cstring>
#include <vector>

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

// By type number; the built-in numbers come first, registered types after them.
std::vector<const MapDriver *> &drivers()
{
    static std::vector<const MapDriver *> table(kFirstRegisteredMapType, nullptr);
    return table;
}

const MapDriver *driver_at(int16_t type)
{
    return type >= 0 && static_cast<size_t>(type) < drivers().size() ? drivers()[static_cast<size_t>(type)]
                                                                     : nullptr;
}

}  // namespace

void RegisterMapDriver(int16_t type, const MapDriver *driver)
{
    if (type < 0 || type >= kFirstRegisteredMapType || !driver) return;
    if (drivers()[static_cast<size_t>(type)]) RefuseSecondRegistration("map type", driver->name);
    drivers()[static_cast<size_t>(type)] = driver;
}

int16_t RegisterMapType(const char *name, const MapDriver *driver)
{
    if (MapTypeNamed(name) >= 0) RefuseSecondRegistration("map type", name);
    drivers().push_back(driver);
    return static_cast<int16_t>(drivers().size() - 1);
}

int16_t MapTypeNamed(const char *name)
{
    for (size_t t = 0; t < drivers().size(); ++t)
        if (drivers()[t] && std::strcmp(drivers()[t]->name, name) == 0) return static_cast<int16_t>(t);
    return -1;
}

const MapDriver &MapDriverFor(int16_t type)
{
    if (!driver_at(type) && (type < 0 || static_cast<size_t>(type) >= drivers().size())) type = MAP_IMAGE;
    const MapDriver *d = driver_at(type);
    return d ? *d : missing_driver();
}

const MapDriver &CurrentMapDriver() { return MapDriverFor(app.map_type); }

int16_t MapTypeForDescription(CurrentMap &map)
{
    for (int16_t t = static_cast<int16_t>(drivers().size() - 1); t > MAP_IMAGE; --t) {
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

bool MapViewOpen(CurrentMap &map)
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
    const bool opened = drv.open && drv.open(map);
    if (opened) {
        TellProfileSave(note_map_history(map.file.c_str(), app.profile_path.c_str()));
        if (drv.show) drv.show();
    }
    SetViewCursor(0);
    return opened;
}

namespace {
void zoom_or_bell(void (*op)()) { op ? op() : Bell(); }
}  // namespace

void MapZoomIn() { zoom_or_bell(CurrentMapDriver().zoom_in); }
void MapZoomOut() { zoom_or_bell(CurrentMapDriver().zoom_out); }
void MapZoomOut4() { zoom_or_bell(CurrentMapDriver().zoom_out4); }
