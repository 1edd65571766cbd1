// Empty stand-ins for subsystems that are not built yet; see later_hooks.h. They do nothing
// on purpose: each owner replaces its own entries when it lands.
#include "app/later_hooks.h"

#include "app/bell.h"

void save_legend_layout() {}

void log_stop() {}
void log_poll() {}

void nav_update() {}

int objects_read(const char *, int) { return 0; }
void objects_draw() {}
int objects_save() { return 0; }
