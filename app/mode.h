// Interaction modes of the map view and the six pointer actions bound to "draw_w".
// The active tools are bits of one mode word; several may be on at once.
#pragma once
#include <X11/Intrinsic.h>
#include <cstdint>

enum : unsigned {
    MODE_NORMAL = 1,       // pan by click, rectangle zoom, measuring / waypoint moving
    MODE_UNUSED = 2,       // accepted, never used
    MODE_LOG_RECORD = 4,   // a track log is being written
    MODE_LOG_PLAYBACK = 8, // the playback dialog runs
    MODE_DRAWING = 16,     // a line is being drawn
    MODE_CALIBRATE = 32,   // a calibration point is being picked
    MODE_ROUTE = 64,       // a route is being created
    MODE_NAVIGATE = 128,   // the Navigate dialog is up
};

// clear 1 removes the bit; otherwise the bit (0 or one of the table's) is added. Any other
// value is an internal error and leaves the word unchanged.
void SetMode(unsigned bit, int clear);
// The mode word AND bits.
unsigned ModeActive(unsigned bits);

// Pointer shape of "draw_w": the watch while busy, else by mode (pencil, target, bull's-eye).
void SetViewCursor(int busy);

// The translation table the shell installs on "draw_w".
const char *MapInputTranslations();

// Actions, registered by the shell under these names.
void draw_down(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_select(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_motion(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_up(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_enter(Widget w, XEvent *event, String *params, Cardinal *num_params);
void draw_leave(Widget w, XEvent *event, String *params, Cardinal *num_params);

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
