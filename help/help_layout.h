// The help window's placement kept in the profile as "WxH+X+Y".
#pragma once
#include <string>

struct HelpGeometry {
    int width, height, x, y;
};

// The window's place on its first opening: 310 by 500 below the main window's corner,
// unless `stored` (the profile's text, may be empty) parses as "WxH+X+Y".
HelpGeometry HelpInitialGeometry(const std::string &stored, int main_x, int main_y);

// The text to store at exit, or empty when the window is too small or off the screen's
// top-left edge to be worth restoring.
std::string HelpLayoutText(const HelpGeometry &g);

// Where the help window goes so that it does not cover the dialog (dx, dy, dw, dh) whose Help
// was pressed: unchanged when they do not overlap, else right of the dialog, else left of it,
// else below it, within the screen; false when none of those fits (it stays).
bool HelpBesideDialog(const HelpGeometry &help, int dx, int dy, int dw, int dh, int screen_w,
                      int screen_h, int *x, int *y);
