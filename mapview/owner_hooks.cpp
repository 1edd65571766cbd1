// Placeholder bodies for the hooks of owner_hooks.h. They do nothing (or the least that keeps
// the viewer usable) until their owners land; each owner removes its own lines.
#include "mapview/owner_hooks.h"

#include "app/app_state.h"
#include "app/mode.h"
#include "mapview/current_map.h"

#include <Xm/TextF.h>
#include <cerrno>
#include <cstdio>

void route_add_point(int, int) {}
void route_move_point(int, int, int, int) {}
void route_reanchor(int, int) {}

// The file owners only say what they were handed, so the dialog's routing can be seen.
static void not_yet(const char *what, const char *path)
{
    std::fprintf(stderr, "zarn: %s not available yet: %s\n", what, path);
}
void playback_log_file(const char *path) { not_yet("track log playback", path); }
void record_log_file(const char *path) { not_yet("track log recording", path); }
void route_load_file(const char *path) { not_yet("route loading", path); }
void route_write_file(const char *path) { not_yet("route writing", path); }

