// The commands of the menu bar and the toolbar. The tables name a command by its id; the
// subsystem that carries it out registers its function from its own folder. A command that
// nobody registered rings the bell.
#pragma once
#include <X11/Intrinsic.h>
#include <cstdint>

enum CommandId : int {
    // File
    CMD_OPEN_MAP, CMD_SAVE_OBJECTS, CMD_IMPORT_MARKERS, CMD_DISCARD_CHANGES, CMD_PRINT_MAP,
    CMD_PRINTER_SETUP, CMD_EXIT,
    // Edit
    CMD_CLEAR_DRAW_OBJECTS, CMD_CLEAR_IMPORTED_OBJECTS, CMD_CALIBRATE_MAP, CMD_PREFERENCES,
    // Search
    CMD_LOCATE_POSITION,
    // View
    CMD_SHOW_INSTRUMENTS, CMD_DIGITAL_SPEEDOMETER, CMD_ANALOG_SPEEDOMETER, CMD_POSITION_LATLON,
    CMD_POSITION_UTM, CMD_ZOOM_IN, CMD_ZOOM_OUT, CMD_ZOOM_OUT4,
    // Route
    CMD_SELECT_ROUTE, CMD_NEW_ROUTE, CMD_EDIT_ROUTE, CMD_EXECUTE_ROUTE, CMD_SAVE_ROUTE,
    CMD_CLEAR_ROUTE,
    // Options
    CMD_MENUBAR_SWITCH, CMD_TOOLBAR_SWITCH, CMD_STATUSBAR_SWITCH, CMD_TOOLHELP_SWITCH,
    CMD_LEGEND, CMD_MAP_FEATURES, CMD_GRID_SWITCH,
    // Gps
    CMD_START_TRACKING, CMD_STOP_TRACKING, CMD_MONITOR_GPS, CMD_TRACK_TO_LOG, CMD_STOP_LOG,
    CMD_TRACK_FROM_LOG,
    // Help
    CMD_HELP_INDEX, CMD_RELEASE_NOTES, CMD_CREDITS, CMD_ABOUT,
    // Toolbar only
    CMD_DRAW, CMD_STAMP, CMD_TOGGLE_TRACKING, CMD_MEASURE, CMD_SHOW_OVERVIEW,
    CMD_COUNT
};

// w is the menu item or button; call_data is the toolkit's (toggles carry their state).
using CommandFn = void (*)(Widget w, XtPointer call_data);

// The owner of a command. A command has one owner: a second registration is refused at
// start-up (RefuseSecondRegistration).
void RegisterCommand(CommandId id, CommandFn fn);

// The command's key, "menu.item" ("file.open", "gps.track_from_log"): the name menu items are
// placed by and registrations are reported under.
const char *CommandKey(CommandId id);

// Carries out the command, or rings the bell when it has no owner.
void RunCommand(CommandId id, Widget w, XtPointer call_data);

// An Xt callback for the tables, with the command id as client data (CommandData).
void CommandCallback(Widget w, XtPointer client_data, XtPointer call_data);
inline XtPointer CommandData(CommandId id)
{
    return reinterpret_cast<XtPointer>(static_cast<intptr_t>(id));
}

// The state a toggle command's call data carries.
Boolean ToggleState(XtPointer call_data);
