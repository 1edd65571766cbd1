// Saved window places and sizes fitted to the screen they are used on: a profile written on
// a larger screen (or edited by hand) must neither ask the server for a window it cannot
// make (33000 pixels wide fails with BadAlloc) nor put a window out of reach. Core.
#pragma once
#include <string>

struct ScreenRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The rectangle moved and shrunk to lie on a screen of this size: at most the screen's size,
// at least one pixel, and wholly on it.
ScreenRect FitToScreen(ScreenRect r, int screen_width, int screen_height);

// A geometry text "WxH+X+Y" (an X geometry: any part may be missing, offsets may be
// negative, counted from the right or bottom) fitted to the screen, as "WxH+X+Y"; a text
// with no size gives `default_width` by `default_height`.
std::string FitGeometryText(const std::string &text, int default_width, int default_height,
                            int screen_width, int screen_height);
