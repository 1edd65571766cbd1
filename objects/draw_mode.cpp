// Drawing mode: a free line drawn with the pointer on a calibrated map, point by point, with
// the rubber-band line from the last point to the pointer.
#include "objects/objects_view.h"

#include "shell/app_state.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "mapview/mapview.h"
#include "objects/rubber_anchor.h"
#include "mapview/georef_view.h"

#include <algorithm>

namespace {

// The line being drawn, or none. It belongs to the object list; the clear commands end
// drawing mode before they delete it.
MapObject *drawing_line = nullptr;

// Room a line drawn with the pointer starts with.
constexpr int kDrawnLineRoom = 500;

}  // namespace

void DrawModeToggle()
{
    if (!map_calibrated()) {
        error("Can't draw on uncalibrated maps.\nCalibrate the map first.", 0);
        return;
    }
    if (ModeActive(MODE_DRAWING)) {
        EraseRubberLine(app.draw_w);
        SetMode(MODE_DRAWING, 1);
        SetViewCursor(0);
        object_draw(drawing_line);
        // The room reserved for drawing is given back: a finished line holds its points only.
        if (drawing_line) drawing_line->points.shrink_to_fit();
        drawing_line = nullptr;
        rubber_anchor_clear();
        objects_changed();
        return;
    }
    drawing_line = object_append(OBJ_LINE, OBJ_NEW);
    drawing_line->capacity = kDrawnLineRoom;
    drawing_line->points.reserve(kDrawnLineRoom);
    SetMode(MODE_DRAWING, 0);
    rubber_anchor_clear();
    SetViewCursor(0);
}

void line_add_point(int x, int y)
{
    if (!drawing_line) return;
    ObjectPoint p;
    screen_to_latlon(x, y, &p.latitude, &p.longitude);
    // A line drawn past its first room simply grows: the room is only where it starts.
    drawing_line->points.push_back(p);
    drawing_line->capacity = std::max(drawing_line->capacity, drawing_line->count());
    int ax = 0, ay = 0;
    if (rubber_anchor(&ax, &ay)) {
        EraseRubberLine(app.draw_w);
        object_draw(drawing_line);
    }
    rubber_anchor_set(x, y);
    objects_changed();
}

void DrawModeEnd()
{
    if (ModeActive(MODE_DRAWING)) {
        EraseRubberLine(app.draw_w);
        SetMode(MODE_DRAWING, 1);
        SetViewCursor(0);
        rubber_anchor_clear();
    }
    drawing_line = nullptr;
}
