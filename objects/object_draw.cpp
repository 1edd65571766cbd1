// Stamps and lines over the map view, converted through the current map's geo-referencing.
#include "objects/objects_view.h"

#include "shell/app_state.h"
#include "mapview/mapview.h"
#include "mapview/georef_view.h"

#include <vector>

namespace {

// Reused from draw to draw: a refresh allocates nothing once the longest line was drawn.
std::vector<XPoint> pixels;

void draw_line(const MapObject &o)
{
    pixels.clear();
    for (const ObjectPoint &p : o.points) {
        int16_t x = 0, y = 0;
        latlon_to_screen(p.latitude, p.longitude, &x, &y);
        pixels.push_back({x, y});
    }
    if (!pixels.empty()) DrawHighlightLine(app.draw_w, pixels.data(), static_cast<int>(pixels.size()));
}

}  // namespace

void object_draw(const MapObject *o)
{
    if (!o || !map_calibrated()) return;
    if (o->kind == OBJ_STAMP) {
        int16_t x = 0, y = 0;
        latlon_to_screen(o->latitude, o->longitude, &x, &y);
        DrawSymbol(o->stamp_index, x, y);
    } else if (o->kind == OBJ_LINE) {
        draw_line(*o);
    }
}

void objects_draw()
{
    if (!map_calibrated()) return;
    for (const MapObject *o = object_list.head; o; o = o->next) object_draw(o);
}
