// Owners of the map view's pointer input besides the normal mode's panning and zooming. The
// rules of which mode takes which event are the map view's (mapview/map_input.cpp); each
// subsystem registers the handlers of its interaction mode (mode bits of shell/mode.h) from
// its own folder. A mode without an owner takes its events and does nothing with them.
#pragma once

struct PointerOwner {
    // Any button released while the mode takes every release (calibration points, points of
    // a drawn line).
    void (*release)(int x, int y) = nullptr;
    // Button 2 or 3 released while the mode takes those (a waypoint added to a new route).
    void (*second_release)(int x, int y) = nullptr;
    // Where the rubber-band line starts while the mode draws one; false: no line.
    bool (*rubber_anchor)(int *x, int *y) = nullptr;
    // The view was re-centred by a click while the route anchor was set.
    void (*after_pan)(int x, int y) = nullptr;
};

// One owner per mode bit; a later registration replaces an earlier one.
void SetPointerOwner(unsigned mode, const PointerOwner &owner);

// Owners that act in normal mode.
struct NormalPointerOwner {
    // A click of button 1; true when taken (a stamp placed), so the view does not pan.
    bool (*click)(int x, int y) = nullptr;
    // Button 2 or 3 dragged from (px, py) and released at (x, y) (a waypoint moved).
    void (*drag)(int px, int py, int x, int y) = nullptr;
};

// Asked in ascending order; a click goes to the first that takes it, a drag to all.
void AddNormalPointerOwner(int order, const NormalPointerOwner &owner);

enum NormalPointerOrder : int {
    kPointerStamps = 100,
    kPointerRouteMove = 200,
};
