#include "app/commands.h"
#include "raster/map_dialog.h"

#include "app/app_state.h"
#include "app/bell.h"
#include "app/file_dialog.h"
#include "app/later_hooks.h"
#include "app/shutdown.h"
#include "app/splash.h"
#include "app/switches.h"
#include "geo/locate_dialog.h"
#include "gps/monitor.h"
#include "gps/tracking.h"
#include "raster/calibrate_dialog.h"
#include "objects/stamps.h"
#include "mapview/zoom_commands.h"

#include <Xm/ToggleB.h>

namespace {

Boolean toggle_state(XtPointer call_data)
{
    return static_cast<XmToggleButtonCallbackStruct *>(call_data)->set ? True : False;
}

}  // namespace

// Not built yet: each of these rings the bell until its owner fills it in.
ZARN_COMMAND(cmd_open_map) { show_map_dialog(app.toplevel); }
ZARN_COMMAND(cmd_save_objects) { ObjectsSaveCommand(); }
ZARN_COMMAND(cmd_discard_changes) { ObjectsDiscardChanges(); }
ZARN_COMMAND(cmd_print_map) { Bell(); }
ZARN_COMMAND(cmd_printer_setup) { Bell(); }
ZARN_COMMAND(cmd_clear_draw_objects) { ObjectsClearDrawn(); }
ZARN_COMMAND(cmd_clear_imported_objects) { ObjectsClearImported(); }
ZARN_COMMAND(cmd_preferences) { Bell(); }
ZARN_COMMAND(cmd_new_route) { Bell(); }
ZARN_COMMAND(cmd_edit_route) { Bell(); }
ZARN_COMMAND(cmd_execute_route) { Bell(); }
ZARN_COMMAND(cmd_save_route) { Bell(); }
ZARN_COMMAND(cmd_clear_route) { Bell(); }
ZARN_COMMAND(cmd_legend) { Bell(); }
ZARN_COMMAND(cmd_map_features) { Bell(); }
ZARN_COMMAND(cmd_stop_log) { Bell(); }
ZARN_COMMAND(cmd_draw) { DrawModeToggle(); }
ZARN_COMMAND(cmd_stamp) { StampPaletteToggle(); }

ZARN_COMMAND(cmd_calibrate_map) { calibrate_map_dialog(); }
ZARN_COMMAND(cmd_locate_position) { LocatePosition(); }

// Toolbar entries whose command cannot be carried out at all ("Show Overview").
ZARN_COMMAND(cmd_bell) { Bell(); }

ZARN_COMMAND(cmd_exit) { ShutdownSequence(); }

// The instrument toggles set their switch; the instrument windows follow the switches.
ZARN_COMMAND(cmd_show_instruments)
{
    app.res.instruments = toggle_state(call_data);
    ShowInstruments();
}
ZARN_COMMAND(cmd_digital_speedometer)
{
    app.res.speedometer = toggle_state(call_data);
    ShowInstruments();
}
ZARN_COMMAND(cmd_analog_speedometer)
{
    app.res.aspeedometer = toggle_state(call_data);
    ShowInstruments();
}
ZARN_COMMAND(cmd_position_latlon)
{
    app.res.position = toggle_state(call_data);
    ShowInstruments();
}
ZARN_COMMAND(cmd_position_utm)
{
    app.res.utmpos = toggle_state(call_data);
    ShowInstruments();
}

ZARN_COMMAND(cmd_menubar_switch) { MenubarSwitch(toggle_state(call_data)); }
ZARN_COMMAND(cmd_toolbar_switch) { ToolbarSwitch(toggle_state(call_data)); }
ZARN_COMMAND(cmd_statusbar_switch) { StatusbarSwitch(toggle_state(call_data)); }
ZARN_COMMAND(cmd_toolhelp_switch) { ToolHelpSwitch(toggle_state(call_data)); }
ZARN_COMMAND(cmd_grid_switch) { GridSwitch(toggle_state(call_data)); }

ZARN_COMMAND(cmd_help_index) { show_help("index.html"); }
ZARN_COMMAND(cmd_release_notes) { show_help("RelNotes.html"); }
ZARN_COMMAND(cmd_credits) { show_help("Credits.html"); }
ZARN_COMMAND(cmd_about) { ShowSplash(false); }

// The map view's commands and the openers of the file dialog.
ZARN_COMMAND(cmd_zoom_in) { MapZoomIn(); }
ZARN_COMMAND(cmd_zoom_out) { MapZoomOut(); }
ZARN_COMMAND(cmd_zoom_out4) { MapZoomOut4(); }
ZARN_COMMAND(cmd_import_markers) { SelectFile(FILE_MARKERS); }
ZARN_COMMAND(cmd_select_route) { SelectFile(FILE_ROUTE_LOAD); }
ZARN_COMMAND(cmd_track_to_log) { SelectFile(FILE_RECORD_LOG); }
ZARN_COMMAND(cmd_track_from_log) { SelectFile(FILE_PLAYBACK_LOG); }

// Tracking and the GPS monitor.
ZARN_COMMAND(cmd_start_tracking) { StartTracking(); }
ZARN_COMMAND(cmd_stop_tracking) { StopTracking(); }
ZARN_COMMAND(cmd_toggle_tracking) { ToggleTracking(); }
ZARN_COMMAND(cmd_monitor_gps) { ShowGpsMonitor(); }
