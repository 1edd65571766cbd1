// What the trail plugs into the viewer: the View menu's switch, the overlay, the new
// positions of the marker and the heartbeat's repaint.
#include "trail/trail_view.h"

#include "gps/tracking.h"
#include "mapview/overlays.h"
#include "print/print_job.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"
#include "shell/menu_registry.h"

#include <Xm/ToggleB.h>

namespace {

Widget shown_item = nullptr;

void shown_cmd(Widget, XtPointer call) { TrailSetShown(ToggleState(call)); }

void startup()
{
    TrailReadSettings();
    if (shown_item) XmToggleButtonSetState(shown_item, trail_state().shown ? True : False, False);
}

}  // namespace

ZARN_REGISTRATION(trail_registration)
{
    RegisterMenuItem({.key = "trail.shown", .menu = "view", .after = nullptr, .label = "Track Trail",
                      .mnemonic = 'l', .toggle = true, .separator_before = true, .command = shown_cmd,
                      .widget = &shown_item});
    OnStartup(kStartupHeartbeat, startup);
    OnNewPosition(100, TrailTakePosition);
    OnHeartbeat(kHeartbeatNavigation + 60, TrailHeartbeat);
    AddOverlay(kOverlayTrail, TrailDrawOverlay);
    AddPrintOverlay(kOverlayTrail, TrailPrint);
}
