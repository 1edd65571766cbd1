// Interaction modes of the map view and the map pointer shape for them. The active tools
// are bits of one mode word; several may be on at once.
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
