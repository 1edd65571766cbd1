// Entry points of subsystems that the shell calls at start-up and shutdown but that are
// built later (help window, instruments, heartbeat, map objects, track logs, legend).
// Until each owner lands, later_hooks.cpp holds empty bodies for them; every owner deletes
// its own lines there when it brings the real function.
#pragma once
#include <X11/Intrinsic.h>

// Help window and its style sheet.
#include "help/help_style.h"
#include "help/help_window.h"

// Instrument windows, the scale bar, the heartbeat and watchdog.
#include "gps/instruments.h"
#include "gps/tracking.h"

// Legend window.
void save_legend_layout();

// Track log recording; log_poll adds a point on every GPS poll tick.
void log_stop();
void log_poll();

// Navigation, refreshed by every heartbeat.
void nav_update();

// Map objects and the located position.
int objects_read(const char *path, int flags);
void objects_draw();
int objects_save();
#include "geo/locate_dialog.h"  // RedrawLocateMark
