// Dispatch on the current map type, and opening a map through its driver.
#include "mapview/map_driver.h"

#include "app/app_state.h"
#include "app/mode.h"
#include "mapview/current_map.h"
#include "mapview/mapview.h"
#include "mapview/zoom_commands.h"

#include <Xm/Xm.h>

const MapDriver &CurrentMapDriver()
{
    switch (app.map_type) {
    case MAP_GEOTIFF: return geotiff_map_driver;
    case MAP_BSB: return bsb_map_driver;
    case MAP_VECTOR: return vector_map_driver;
    default: return image_map_driver;
    }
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
    if (drv.open(map)) {
        note_map_history(map.file.c_str(), app.profile_path.c_str());
        if (drv.show) drv.show();
    }
    SetViewCursor(0);
}

void MapZoomIn() { CurrentMapDriver().zoom_in(); }
void MapZoomOut() { CurrentMapDriver().zoom_out(); }
void MapZoomOut4() { CurrentMapDriver().zoom_out4(); }
