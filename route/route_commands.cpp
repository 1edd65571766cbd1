// The Route menu's commands, clearing with its prompts, and the route file dialog's owners.
#include "route/routes.h"

#include "mapview/mapview.h"
#include "route/route_file.h"
#include "route/route_model.h"
#include "shell/bell.h"
#include "shell/file_dialog.h"
#include "shell/messages.h"
#include "shell/mode.h"

#include <ctime>

namespace {

constexpr char kRoutePattern[] = "*.zrou";

void end_creation_mode()
{
    if (ModeActive(MODE_ROUTE)) route_toggle_creation();
}

}  // namespace

void route_load(const char *path)
{
    const Result<RouteFileContents> r = route_read_file(path);
    if (!r) {
        error(r.failure().message.c_str(), r.failure().system_error);
        return;
    }
    route_adopt(r.value());
    MapViewRefresh(0);
    if (!r->left_out.empty()) error(("The route was read, but not all of it:\n" + r->left_out).c_str(), 0);
}

void route_save(const char *path)
{
    const Result<void> saved = route_write_file(path, route_state.current,
                                                route_state.has_header ? &route_state.header : nullptr,
                                                std::time(nullptr));
    if (!saved) error(saved.failure().message.c_str(), saved.failure().system_error);
}

bool route_clear(bool ask)
{
    MapObject *route = route_state.current;
    if (!route) return true;
    if (route_is_unsaved(route)) {
        if (ask) {
            if (!ask_question("The current route has not been saved!\nDo you want to save it now?"))
                return false;
            if (!SaveRouteDialog(kRoutePattern)) return false;
            // A save that failed (and said so) keeps the route.
            if (route_is_unsaved(route_state.current)) return false;
        } else if (!ask_question("The current route has not been saved!\nDo you want to clear it anyway?")) {
            return false;
        }
    }
    // Forgotten before it goes, so no redraw on the way can reach it.
    route = route_state.current;
    route_forget_current();
    if (route_state.building == route) route_state.building = nullptr;
    object_delete(route);
    MapViewRefresh(0);
    route_editor_popdown();
    nav_stop();
    return true;
}

bool routes_exit_check()
{
    end_creation_mode();
    const MapObject *route = route_state.current;
    if (!route_is_unsaved(route) || route->count() == 0) return true;
    // Cancel keeps the viewer open, with the route, for Route, Save.
    return ask_question("The current route has not been saved!\nExit without saving it?");
}

void RouteSelectCommand()
{
    // The route being made is the current one and is offered for saving like any other; a
    // Cancel leaves it being made.
    if (!route_clear(true)) return;
    end_creation_mode();
    SelectFile(FILE_ROUTE_LOAD);
}

void RouteNewCommand()
{
    if (!ModeActive(MODE_ROUTE) && !route_clear(true)) return;
    if (MapObject *route = route_toggle_creation()) route_state.current = route;
}

void RouteExecuteCommand()
{
    end_creation_mode();
    if (!route_state.current) {
        error("You have to select a route first!\n", 0);
        return;
    }
    nav_start();
}

void RouteSaveCommand()
{
    if (!route_state.current) {
        Bell();
        return;
    }
    end_creation_mode();
    SaveRouteDialog(kRoutePattern);
}

void RouteClearCommand()
{
    end_creation_mode();
    route_clear(false);
}
