// Empty stand-ins for subsystems that are not built yet; see later_hooks.h. They do nothing
// on purpose: each owner replaces its own entries when it lands. Only show_help rings the
// bell, which is what the help window does when no help is available.
#include "app/later_hooks.h"

#include "app/bell.h"

void help_open() {}
void show_help(const char *) { Bell(); }
void help_save_layout() {}
void HlpMotionAction(Widget, XEvent *, String *, Cardinal *) {}
void HlpEnterAction(Widget, XEvent *, String *, Cardinal *) {}
void HlpLeaveAction(Widget, XEvent *, String *, Cardinal *) {}
const char *HelpStyleSheet() { return ""; }

void save_legend_layout() {}

void log_stop() {}
void log_poll() {}

void nav_update() {}

