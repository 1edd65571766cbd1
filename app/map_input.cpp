// The six pointer actions of the map view. Each event goes to the owner of the first mode
// that claims it; normal mode pans, zooms to a rectangle and measures.
#include "app/app_state.h"
#include "app/bell.h"
#include "app/mode.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "mapview/owner_hooks.h"

#include <cstdlib>

PointerState pointer;

const char *MapInputTranslations()
{
    return "   <Btn1Down>:   draw_down() \n"
           "    <Btn2Down>:   draw_select() \n"
           "    <Btn3Down>:   draw_select() \n"
           "    <BtnUp>:     draw_up() \n"
           "    <Motion>:     draw_motion() \n"
           "    <Enter>:      draw_enter() \n"
           "    <Leave>:      draw_leave()\n";
}

int RouteAnchorSet()
{
    if (!ModeActive(MODE_ROUTE)) pointer.route_anchor = 0;
    return pointer.route_anchor;
}

bool MeasurementRunning()
{
    return pointer.button == 2 || RouteAnchorSet();
}

void draw_down(Widget, XEvent *event, String *, Cardinal *)
{
    pointer.press_x = static_cast<int16_t>(event->xbutton.x);
    pointer.press_y = static_cast<int16_t>(event->xbutton.y);
    pointer.button = 1;
}

void draw_select(Widget, XEvent *event, String *, Cardinal *)
{
    pointer.press_x = static_cast<int16_t>(event->xbutton.x);
    pointer.press_y = static_cast<int16_t>(event->xbutton.y);
    pointer.button = 2;
}

void draw_enter(Widget, XEvent *, String *, Cardinal *) {}
void draw_leave(Widget, XEvent *, String *, Cardinal *) {}

void draw_motion(Widget w, XEvent *event, String *, Cardinal *)
{
    pointer.pointer_x = static_cast<int16_t>(event->xmotion.x);
    pointer.pointer_y = static_cast<int16_t>(event->xmotion.y);
    const int x = pointer.pointer_x, y = pointer.pointer_y;
    const int px = pointer.press_x, py = pointer.press_y;
    UpdatePositionReadout();

    if (ModeActive(MODE_DRAWING | MODE_ROUTE)) {
        EraseRubberLine(w);
        int ax, ay;
        if (rubber_anchor(&ax, &ay)) DrawRubberLine(w, ax, ay, x, y);
        return;
    }
    if (!ModeActive(MODE_NORMAL)) return;
    if (pointer.button == 1) {
        const bool far = std::abs(x - px) >= 4 && std::abs(y - py) >= 4;
        if ((far || RubberRectShown()) && !RouteAnchorSet()) {
            EraseRubberRect(w);
            DrawRubberRect(w, px, py, x, y);
        }
        return;
    }
    if (pointer.button == 2) {
        EraseRubberLine(w);
        DrawRubberLine(w, px, py, x, y);
    }
}

namespace {

// Button 1 released far from the press in both directions: a rectangle zoom where the map
// has one; the rectangle goes in every case.
void release_rectangle(Widget w, int x, int y)
{
    const MapDriver &drv = CurrentMapDriver();
    if (drv.zoom_to_rect) {
        SetViewCursor(1);
        drv.zoom_to_rect(pointer.press_x, pointer.press_y, x, y);
        SetViewCursor(0);
    }
    EraseRubberRect(w);
    MapViewDrawOverlays();
}

void release_click(Widget w, int x, int y)
{
    // A drag that came back to the press point ends as a click; its rectangle goes too.
    EraseRubberRect(w);
    if (stamp_place(x, y)) return;
    const bool anchored = RouteAnchorSet();
    if (anchored) EraseRubberLine(w);
    MapViewCenterOn(x, y);
    if (anchored)
        route_reanchor(x, y);
    else
        pointer.route_anchor = 0;
}

void release_second(Widget w, int x, int y)
{
    if (ModeActive(MODE_ROUTE)) {
        pointer.route_anchor = 1;
        route_add_point(x, y);
        return;
    }
    EraseRubberLine(w);
    if (x == pointer.press_x && y == pointer.press_y) {
        Bell();
        return;
    }
    route_move_point(pointer.press_x, pointer.press_y, x, y);
    MapViewDrawOverlays();
}

}  // namespace

void draw_up(Widget w, XEvent *event, String *, Cardinal *)
{
    const int x = static_cast<int16_t>(event->xbutton.x);
    const int y = static_cast<int16_t>(event->xbutton.y);
    const int button = pointer.button;
    pointer.button = 0;

    if (ModeActive(MODE_CALIBRATE)) {
        calibration_pick_point(x, y);
        return;
    }
    if (ModeActive(MODE_DRAWING)) {
        line_add_point(x, y);
        return;
    }
    if (button == 1) {
        if (std::abs(x - pointer.press_x) > 3 && std::abs(y - pointer.press_y) > 3 &&
            !RouteAnchorSet())
            release_rectangle(w, x, y);
        else
            release_click(w, x, y);
    } else if (button == 2) {
        release_second(w, x, y);
    }
}
