// Gps, Start Tracking and Stop Tracking: only the one that can be carried out is enabled,
// after either was chosen and at every heartbeat (the toolbar's toggle, a server that went
// away, a playback's end).
#include "gps/gps_client.h"
#include "gps/gps_protocol.h"
#include "shell/app_state.h"
#include "shell/lifecycle.h"

#include <Xm/Xm.h>

namespace {

Widget start_item = nullptr, stop_item = nullptr;

void update_items()
{
    if (!start_item || !stop_item) return;
    // Connected (or connecting) is status 0 and above; a paused live connection is still on.
    const bool tracking = gps_fix.status >= 0 || (GpsLivePaused() && gps_fix.socket >= 0);
    if (XtIsSensitive(start_item) == tracking) XtSetSensitive(start_item, !tracking);
    if (XtIsSensitive(stop_item) != tracking) XtSetSensitive(stop_item, tracking);
}

void item_chosen(Widget, XtPointer, XtPointer) { update_items(); }

void find_items()
{
    if (!app.toplevel) return;
    start_item = XtNameToWidget(app.toplevel, "*Start Tracking");
    stop_item = XtNameToWidget(app.toplevel, "*Stop Tracking");
    // After the commands' own callbacks, which were added when the menu was built.
    for (Widget w : {start_item, stop_item})
        if (w) XtAddCallback(w, XmNactivateCallback, item_chosen, nullptr);
    update_items();
}

}  // namespace

ZARN_REGISTRATION(tracking_items_registration)
{
    OnStartup(kStartupHeartbeat, find_items);
    OnHeartbeat(kHeartbeatMonitor, update_items);
}
