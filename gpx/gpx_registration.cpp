// What GPX plugs into the viewer: File, Import GPX... and File, Export GPX..., their file
// dialogs (filter *.gpx), and the route editor's Export GPX... for its one route.
#include "gpx/gpx_view.h"
#include "route/routes.h"
#include "shell/file_dialog.h"
#include "shell/lifecycle.h"
#include "shell/menu_registry.h"

namespace {

int import_purpose = -1, export_purpose = -1, route_purpose = -1;

void import_cmd(Widget, XtPointer) { SelectFile(import_purpose); }
void export_cmd(Widget, XtPointer) { SelectFile(export_purpose); }
void export_route() { SelectFile(route_purpose); }

}  // namespace

ZARN_REGISTRATION(gpx_registration)
{
    import_purpose = RegisterFilePurpose("gpx.import", "Select a GPX file", "*.gpx", GpxImportFromFile);
    export_purpose = RegisterFilePurpose("gpx.export", "Export to a GPX file", "*.gpx", GpxExportToFile);
    route_purpose = RegisterFilePurpose("gpx.export_route", "Export the route to a GPX file", "*.gpx",
                                        GpxExportRouteToFile);
    RegisterMenuItem({.key = "gpx.import", .menu = "file", .after = "file.import_markers",
                      .label = "Import GPX...", .mnemonic = 'G', .command = import_cmd});
    RegisterMenuItem({.key = "gpx.export", .menu = "file", .after = "gpx.import",
                      .label = "Export GPX...", .mnemonic = 'r', .command = export_cmd});
    RouteEditorAddButton("gpx_export", "Export GPX...", export_route);
}
