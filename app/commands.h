// Every command of the menu bar and the toolbar. Menu items and toolbar buttons share these
// callbacks. A command whose subsystem is not built yet rings the bell until its owner
// replaces the body in commands.cpp.
#pragma once
#include <X11/Intrinsic.h>

#define ZARN_COMMAND(name)                                                       \
    void name([[maybe_unused]] Widget w, [[maybe_unused]] XtPointer client_data, \
              [[maybe_unused]] XtPointer call_data)

// File
ZARN_COMMAND(cmd_open_map);
ZARN_COMMAND(cmd_save_objects);
ZARN_COMMAND(cmd_import_markers);
ZARN_COMMAND(cmd_discard_changes);
ZARN_COMMAND(cmd_print_map);
ZARN_COMMAND(cmd_printer_setup);
ZARN_COMMAND(cmd_exit);
// Edit
ZARN_COMMAND(cmd_clear_draw_objects);
ZARN_COMMAND(cmd_clear_imported_objects);
ZARN_COMMAND(cmd_calibrate_map);
ZARN_COMMAND(cmd_preferences);
// Search
ZARN_COMMAND(cmd_locate_position);
// View (the five instrument toggles, then zoom)
ZARN_COMMAND(cmd_show_instruments);
ZARN_COMMAND(cmd_digital_speedometer);
ZARN_COMMAND(cmd_analog_speedometer);
ZARN_COMMAND(cmd_position_latlon);
ZARN_COMMAND(cmd_position_utm);
ZARN_COMMAND(cmd_zoom_in);
ZARN_COMMAND(cmd_zoom_out);
ZARN_COMMAND(cmd_zoom_out4);
// Route
ZARN_COMMAND(cmd_select_route);
ZARN_COMMAND(cmd_new_route);
ZARN_COMMAND(cmd_edit_route);
ZARN_COMMAND(cmd_execute_route);
ZARN_COMMAND(cmd_save_route);
ZARN_COMMAND(cmd_clear_route);
// Options
ZARN_COMMAND(cmd_menubar_switch);
ZARN_COMMAND(cmd_toolbar_switch);
ZARN_COMMAND(cmd_statusbar_switch);
ZARN_COMMAND(cmd_toolhelp_switch);
ZARN_COMMAND(cmd_legend);
ZARN_COMMAND(cmd_map_features);
ZARN_COMMAND(cmd_grid_switch);
// Gps
ZARN_COMMAND(cmd_start_tracking);
ZARN_COMMAND(cmd_stop_tracking);
ZARN_COMMAND(cmd_monitor_gps);
ZARN_COMMAND(cmd_track_to_log);
ZARN_COMMAND(cmd_stop_log);
ZARN_COMMAND(cmd_track_from_log);
// Help
ZARN_COMMAND(cmd_help_index);
ZARN_COMMAND(cmd_release_notes);
ZARN_COMMAND(cmd_credits);
ZARN_COMMAND(cmd_about);
// Toolbar only
ZARN_COMMAND(cmd_draw);
ZARN_COMMAND(cmd_stamp);
ZARN_COMMAND(cmd_toggle_tracking);
ZARN_COMMAND(cmd_bell);
