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
