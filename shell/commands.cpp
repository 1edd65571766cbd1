#include "shell/commands.h"

#include "shell/bell.h"
#include "shell/registration_keys.h"

#include <Xm/ToggleB.h>
#include <array>

namespace {
std::array<CommandFn, CMD_COUNT> &owners()
{
    static std::array<CommandFn, CMD_COUNT> table{};
    return table;
}
// In the order of CommandId.
constexpr const char *kKeys[] = {
    "file.open", "file.save", "file.import_markers", "file.discard_changes", "file.print_map",
    "file.printer_setup", "file.exit",
    "edit.clear_draw_objects", "edit.clear_imported_objects", "edit.calibrate_map", "edit.preferences",
    "search.locate_position",
    "view.show_instruments", "view.digital_speedometer", "view.analog_speedometer",
    "view.position_latlon", "view.position_utm", "view.zoom_in", "view.zoom_out", "view.zoom_out4",
    "route.select", "route.new", "route.edit", "route.execute", "route.save", "route.clear",
    "options.menubar", "options.toolbar", "options.statusbar", "options.toolhelp",
    "options.legend", "options.map_features", "options.grids",
    "gps.start_tracking", "gps.stop_tracking", "gps.monitor", "gps.track_to_log", "gps.stop_log",
    "gps.track_from_log",
    "help.index", "help.release_notes", "help.credits", "help.about",
    "toolbar.draw", "toolbar.stamp", "toolbar.toggle_tracking", "toolbar.measure",
    "toolbar.show_overview",
};
static_assert(sizeof kKeys / sizeof kKeys[0] == CMD_COUNT, "one key per command");

}  // namespace

const char *CommandKey(CommandId id)
{
    return id >= 0 && id < CMD_COUNT ? kKeys[id] : "?";
}

void RegisterCommand(CommandId id, CommandFn fn)
{
    if (id < 0 || id >= CMD_COUNT || !fn) return;
    if (owners()[id]) RefuseSecondRegistration("command", kKeys[id]);
    owners()[id] = fn;
}

void RunCommand(CommandId id, Widget w, XtPointer call_data)
{
    CommandFn fn = (id >= 0 && id < CMD_COUNT) ? owners()[id] : nullptr;
    if (fn)
        fn(w, call_data);
    else
        Bell();
}

void CommandCallback(Widget w, XtPointer client_data, XtPointer call_data)
{
    RunCommand(static_cast<CommandId>(reinterpret_cast<intptr_t>(client_data)), w, call_data);
}

Boolean ToggleState(XtPointer call_data)
{
    return call_data && static_cast<XmToggleButtonCallbackStruct *>(call_data)->set ? True : False;
}
