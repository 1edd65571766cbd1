// Tables of the map types whose drivers are not in the tree yet: every operation rings the
// bell. Each driver's owner replaces its table here with its own.
#include "app/bell.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"

namespace {
bool refuse_open(CurrentMap &) { Bell(); return false; }
void refuse_draw(int) { Bell(); }
void refuse_pan(int, int) { Bell(); }
void refuse_rect(int, int, int, int) { Bell(); }
}  // namespace

const MapDriver vector_map_driver = {"vector", false, false, refuse_open, Bell, refuse_draw,
                                     Bell, Bell, refuse_pan, refuse_rect, Bell, Bell, Bell};
