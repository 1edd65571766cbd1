// The six pointer actions bound to "draw_w" and the pointer state they keep.
#pragma once
#include <X11/Intrinsic.h>
#include <cstdint>

// The translation table the shell installs on "draw_w".
const char *MapInputTranslations();

// What users expect of a map view beyond the pointer actions: the wheel zooms (button 4 in,
// button 5 out, as the zoom commands do; the wheel's own releases end nothing), the arrow
// keys pan by a step and Page Up/Down by a view. Installed over MapInputTranslations().
const char *MapWheelKeyTranslations();

// Actions, registered by the shell under these names.
void draw_down(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_select(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_motion(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_up(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_enter(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_leave(Widget w, XEvent *event, String *params, Cardinal *num_params);
// draw_wheel(in|out|none) and draw_key(left|right|up|down|pageup|pagedown).
void draw_wheel(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_key(Widget w, XEvent *event, String *params, Cardinal *num_params);

// Gives the view the keyboard focus (a click or the wheel in it), so the keys pan it next.
void TakeKeyboardFocus(Widget w);

// The view pixel the view's centre pans to for a key (draw_key's names); false for a name
// it does not know. A step is an eighth of the view, a page the whole view.
bool KeyPanTarget(const char *key, int view_width, int view_height, int *x, int *y);

// Pointer state read by the position read-out and by route creation.
struct PointerState {
    int16_t press_x = 0, press_y = 0;   // view pixel of the last press
    int button = 0;                     // 0 none, 1 button 1 held, 2 button 2 or 3 held
    int16_t pointer_x = 0, pointer_y = 0;  // last pointer position over the map
    int route_anchor = 0;               // 1 after route creation added a waypoint by pointer
};
extern PointerState pointer;

// Reads the route anchor flag; every read first clears it unless route creation is on.
int RouteAnchorSet();
// A distance measurement runs while button 2 or 3 is held or the route anchor is set;
// the read-out then measures from the press point to the pointer.
bool MeasurementRunning();

// The status bar's position read-out, which the pointer's motion keeps up to date: its
// owner registers it here.
void SetPointerReadout(void (*update)());
