// Small decisions of the viewer's shell that need no display: paths, unit names, geometry
// texts, splash placement and the tool help states. Kept apart so they can be tested alone.
#pragma once
#include <string>

// "$HOME/zarn.ini"; with no HOME the profile is looked for below "./".
std::string profile_path_for_home(const char *home);


// Window geometry as the profile stores it: "WxH+X+Y".
std::string format_geometry(int width, int height, int x, int y);

// Where the 293 by 239 splash goes over a main window: centred when the window is larger
// than the splash in both directions, else 100 pixels right of and below its corner.
struct ScreenPoint {
    int x, y;
};
constexpr int SPLASH_WIDTH = 293;
constexpr int SPLASH_HEIGHT = 239;
ScreenPoint splash_position(int main_x, int main_y, int main_width, int main_height);

// Tool help over a toolbar button. The X layer feeds pointer events in and carries out what
// the answer asks for, so the state rules live in one place for both toolbars.
enum class TipState { idle = 0, shown = 1, dismissed = 2 };

struct TipMachine {
    TipState state = TipState::idle;
    bool timer_pending = false;
};

struct TipActions {
    bool cancel_timer = false;   // remove the pending 550 ms timer
    bool start_timer = false;    // start a new 550 ms timer
    bool show = false;           // show the text (tip or status field)
    bool hide = false;           // take a shown text away
};

// `popup` is the Tool Help switch: pop-up tips instead of the status field.
TipActions tip_enter(TipMachine &m);
TipActions tip_motion(TipMachine &m);
TipActions tip_timer_fired(TipMachine &m);
TipActions tip_leave(TipMachine &m, bool popup);
TipActions tip_activated(TipMachine &m, bool popup);
