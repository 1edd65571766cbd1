// What the AIS targets plug into the viewer: the overlay, clicks on targets, the target list
// in the View menu, the alarm's switch in the Gps menu, and their share of the heartbeat.
#include "ais/ais_view.h"

#include "mapview/mapview.h"

#include <Xm/ToggleB.h>
#include "mapview/overlays.h"
#include "mapview/pointer_owners.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"
#include "shell/menu_registry.h"

namespace {

Widget alarm_item = nullptr;

void list_cmd(Widget, XtPointer) { AisShowList(); }

void alarm_cmd(Widget, XtPointer call)
{
    AisSetAlarm(ToggleState(call));
    MapViewRefresh(0);
}

void startup()
{
    AisReadSettings();
    AisShowAlarmState(ais_view().settings.alarm);
}

// Each heartbeat: the link follows the tracking, lost and removed targets and the CPAs are
// worked out afresh, then the alarm and the list.
void heartbeat()
{
    AisLinkHeartbeat();
    const std::size_t before = ais_view().rows.size();
    AisRebuildRows(AisNow());
    AisAlarmHeartbeat();
    AisUpdateList();
    if (!ais_view().rows.empty() || before)
        MapViewRefresh(0);
}

}  // namespace

void AisShowAlarmState(bool on)
{
    if (alarm_item)
        XmToggleButtonSetState(alarm_item, on ? True : False, False);
    AisPreferencesShowAlarm(on);
}

ZARN_REGISTRATION(ais_registration)
{
    RegisterMenuItem({.key = "ais.targets", .menu = "view", .after = nullptr, .label = "AIS Targets...",
                      .mnemonic = 'T', .separator_before = true, .command = list_cmd});
    RegisterMenuItem({.key = "ais.alarm", .menu = "gps", .after = nullptr, .label = "AIS Collision Alarm",
                      .mnemonic = 'C', .toggle = true, .separator_before = true, .command = alarm_cmd,
                      .widget = &alarm_item});
    OnStartup(kStartupHeartbeat, startup);
    OnHeartbeat(kHeartbeatNavigation + 50, heartbeat);
    AddOverlay(kOverlayAisTargets, AisDrawOverlay);
    AddNormalPointerOwner(150, NormalPointerOwner{.click = AisClickTarget});
}
