// What the position read-outs and the Locate dialog plug into the viewer.
#include "geo/locate_dialog.h"
#include "mapview/map_input.h"
#include "mapview/overlays.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"

namespace {
void locate_cmd(Widget, XtPointer) { LocatePosition(); }
}  // namespace

ZARN_REGISTRATION(geo_registration)
{
    RegisterCommand(CMD_LOCATE_POSITION, locate_cmd);
    SetPointerReadout(UpdatePositionReadout);
    AddOverlay(kOverlayLocateMark, RedrawLocateMark);
    OnMapOpened(kMapOpenedLocate, RedrawLocateMark);
}
