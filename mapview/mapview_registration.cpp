// The map view's own commands.
#include "mapview/zoom_commands.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"

namespace {
void zoom_in_cmd(Widget, XtPointer) { MapZoomIn(); }
void zoom_out_cmd(Widget, XtPointer) { MapZoomOut(); }
void zoom_out4_cmd(Widget, XtPointer) { MapZoomOut4(); }
}  // namespace

ZARN_REGISTRATION(mapview_registration)
{
    RegisterCommand(CMD_ZOOM_IN, zoom_in_cmd);
    RegisterCommand(CMD_ZOOM_OUT, zoom_out_cmd);
    RegisterCommand(CMD_ZOOM_OUT4, zoom_out4_cmd);
}
