// The object commands of the File and Edit menus.
#include "objects/objects_view.h"

#include "mapview/mapview.h"
#include "mapview/georef_view.h"

namespace {

bool is_route(const MapObject &o) { return o.kind == OBJ_ROUTE; }
bool route_or_own(const MapObject &o) { return o.kind == OBJ_ROUTE || !(o.flags & OBJ_IMPORTED); }

}  // namespace

void ObjectsSaveCommand() { objects_save(); }

void ObjectsDiscardChanges()
{
    DrawModeEnd();
    objects_delete_unless(is_route);
    MapViewRefresh(0);
    // Every change has reached the file already: what comes back is what the user kept.
    objects_read_kept();
    if (object_list.head && map_calibrated()) objects_draw();
}

void ObjectsClearDrawn()
{
    DrawModeEnd();
    objects_delete_unless(is_route);
    MapViewRefresh(0);
    objects_changed();
}

void ObjectsClearImported()
{
    DrawModeEnd();
    objects_delete_unless(route_or_own);
    MapViewRefresh(0);
}
