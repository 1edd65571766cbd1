// The six pointer actions of the map view. Each event goes to the owner of the first mode
// that claims it; normal mode pans, zooms to a rectangle and measures.
#include "mapview/map_input.h"

#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "mapview/overlays.h"
#include "mapview/pointer_owners.h"
#include "mapview/zoom_commands.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/mode.h"

#include <Xm/Xm.h>

#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <vector>

PointerState pointer;

namespace {

struct Owners {
    std::map<unsigned, PointerOwner> modes;
    std::vector<std::pair<int, NormalPointerOwner>> normal;
    void (*readout)() = nullptr;
};
Owners &owners()
{
    static Owners o;
    return o;
}

// The handlers of a mode; an empty owner when nobody registered one.
const PointerOwner &owner_of(unsigned mode)
{
    static const PointerOwner none;
    auto it = owners().modes.find(mode);
    return it == owners().modes.end() ? none : it->second;
}

// The modes that take every button release, in the order they are asked.
constexpr unsigned kReleaseModes[] = {MODE_CALIBRATE, MODE_DRAWING};
// The modes that draw a rubber-band line from their anchor while the pointer moves.
constexpr unsigned kRubberModes[] = {MODE_DRAWING, MODE_ROUTE};

}  // namespace

void SetPointerOwner(unsigned mode, const PointerOwner &owner) { owners().modes[mode] = owner; }

void AddNormalPointerOwner(int order, const NormalPointerOwner &owner)
{
    auto &v = owners().normal;
    auto at = v.begin();
    while (at != v.end() && at->first <= order) ++at;
    v.insert(at, {order, owner});
}

void SetPointerReadout(void (*update)()) { owners().readout = update; }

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

const char *MapWheelKeyTranslations()
{
    return "<Btn4Down>: draw_wheel(in)\n"
           "<Btn5Down>: draw_wheel(out)\n"
           "<Btn4Up>: draw_wheel(none)\n"
           "<Btn5Up>: draw_wheel(none)\n"
           "<Key>osfLeft: draw_key(left)\n"
           "<Key>osfRight: draw_key(right)\n"
           "<Key>osfUp: draw_key(up)\n"
           "<Key>osfDown: draw_key(down)\n"
           "<Key>osfPageUp: draw_key(pageup)\n"
           "<Key>osfPageDown: draw_key(pagedown)\n";
}

bool KeyPanTarget(const char *key, int view_width, int view_height, int *x, int *y)
{
    const int step_x = std::max(1, view_width / 8), step_y = std::max(1, view_height / 8);
    int dx = 0, dy = 0;
    if (std::strcmp(key, "left") == 0) dx = -step_x;
    else if (std::strcmp(key, "right") == 0) dx = step_x;
    else if (std::strcmp(key, "up") == 0) dy = -step_y;
    else if (std::strcmp(key, "down") == 0) dy = step_y;
    else if (std::strcmp(key, "pageup") == 0) dy = -view_height;
    else if (std::strcmp(key, "pagedown") == 0) dy = view_height;
    else return false;
    *x = view_width / 2 + dx;
    *y = view_height / 2 + dy;
    return true;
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

void draw_down(Widget w, XEvent *event, String *, Cardinal *)
{
    TakeKeyboardFocus(w);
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

void TakeKeyboardFocus(Widget w)
{
    // The keys pan the view the pointer works in, whichever widget had the focus before.
    if (XmGetFocusWidget(w) != w) XmProcessTraversal(w, XmTRAVERSE_CURRENT);
}

void draw_wheel(Widget w, XEvent *, String *params, Cardinal *num_params)
{
    TakeKeyboardFocus(w);
    if (*num_params < 1) return;
    // A wheel turned while a button is held would end that drag in the middle.
    if (pointer.button != 0) return;
    if (std::strcmp(params[0], "in") == 0) MapZoomIn();
    else if (std::strcmp(params[0], "out") == 0) MapZoomOut();
}

void draw_key(Widget, XEvent *, String *params, Cardinal *num_params)
{
    if (*num_params < 1 || pointer.button != 0 || !ModeActive(MODE_NORMAL)) return;
    int x = 0, y = 0;
    if (!KeyPanTarget(params[0], app.view_width, app.view_height, &x, &y)) return;
    MapViewCenterOn(x, y);
}
void draw_leave(Widget, XEvent *, String *, Cardinal *) {}

void draw_motion(Widget w, XEvent *event, String *, Cardinal *)
{
    pointer.pointer_x = static_cast<int16_t>(event->xmotion.x);
    pointer.pointer_y = static_cast<int16_t>(event->xmotion.y);
    const int x = pointer.pointer_x, y = pointer.pointer_y;
    const int px = pointer.press_x, py = pointer.press_y;
    if (owners().readout) owners().readout();

    if (ModeActive(MODE_DRAWING | MODE_ROUTE)) {
        EraseRubberLine(w);
        int ax, ay;
        for (unsigned mode : kRubberModes) {
            const PointerOwner &o = owner_of(mode);
            if (ModeActive(mode) && o.rubber_anchor) {
                if (o.rubber_anchor(&ax, &ay)) DrawRubberLine(w, ax, ay, x, y);
                break;
            }
        }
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
    for (const auto &[order, o] : owners().normal)
        if (o.click && o.click(x, y)) return;
    const bool anchored = RouteAnchorSet();
    if (anchored) EraseRubberLine(w);
    MapViewCenterOnClick(x, y);
    if (!anchored) {
        pointer.route_anchor = 0;
        return;
    }
    if (const PointerOwner &o = owner_of(MODE_ROUTE); o.after_pan) o.after_pan(x, y);
}

void release_second(Widget w, int x, int y)
{
    if (ModeActive(MODE_ROUTE)) {
        pointer.route_anchor = 1;
        if (const PointerOwner &o = owner_of(MODE_ROUTE); o.second_release) o.second_release(x, y);
        return;
    }
    EraseRubberLine(w);
    if (x == pointer.press_x && y == pointer.press_y) {
        Bell();
        return;
    }
    for (const auto &[order, o] : owners().normal)
        if (o.drag) o.drag(pointer.press_x, pointer.press_y, x, y);
    MapViewDrawOverlays();
}

}  // namespace

void draw_up(Widget w, XEvent *event, String *, Cardinal *)
{
    const int x = static_cast<int16_t>(event->xbutton.x);
    const int y = static_cast<int16_t>(event->xbutton.y);
    const int button = pointer.button;
    pointer.button = 0;

    for (unsigned mode : kReleaseModes) {
        if (!ModeActive(mode)) continue;
        if (const PointerOwner &o = owner_of(mode); o.release) o.release(x, y);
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
