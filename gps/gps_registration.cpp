// What the GPS subsystem plugs into the viewer: its commands, the instrument windows at
// start-up, the heartbeat and its share of the shutdown.
#include "gps/instruments.h"
#include "gps/monitor.h"
#include "gps/tracking.h"
#include "mapview/overlays.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"

namespace {

// The instrument toggles set their switch; the instrument windows follow the switches.
void set_switch(Boolean &sw, XtPointer call)
{
    sw = ToggleState(call);
    ShowInstruments();
}
void instruments_cmd(Widget, XtPointer call) { set_switch(app.res.instruments, call); }
void digital_cmd(Widget, XtPointer call) { set_switch(app.res.speedometer, call); }
void analog_cmd(Widget, XtPointer call) { set_switch(app.res.aspeedometer, call); }
void latlon_cmd(Widget, XtPointer call) { set_switch(app.res.position, call); }
void utm_cmd(Widget, XtPointer call) { set_switch(app.res.utmpos, call); }

void start_cmd(Widget, XtPointer) { StartTracking(); }
void stop_cmd(Widget, XtPointer) { StopTracking(); }
void toggle_cmd(Widget, XtPointer) { ToggleTracking(); }
void monitor_cmd(Widget, XtPointer) { ShowGpsMonitor(); }

}  // namespace

ZARN_REGISTRATION(gps_registration)
{
    RegisterCommand(CMD_SHOW_INSTRUMENTS, instruments_cmd);
    RegisterCommand(CMD_DIGITAL_SPEEDOMETER, digital_cmd);
    RegisterCommand(CMD_ANALOG_SPEEDOMETER, analog_cmd);
    RegisterCommand(CMD_POSITION_LATLON, latlon_cmd);
    RegisterCommand(CMD_POSITION_UTM, utm_cmd);
    RegisterCommand(CMD_START_TRACKING, start_cmd);
    RegisterCommand(CMD_STOP_TRACKING, stop_cmd);
    RegisterCommand(CMD_TOGGLE_TRACKING, toggle_cmd);
    RegisterCommand(CMD_MONITOR_GPS, monitor_cmd);

    OnStartup(kStartupInstruments, ShowInstruments);
    OnStartup(kStartupHeartbeat, StartHeartbeat);
    OnHeartbeat(kHeartbeatMonitor, UpdateGpsMonitor);
    OnHeartbeat(kHeartbeatInstruments, UpdateInstruments);
    OnShutdown(kShutdownLayouts, SaveInstrumentLayout);
    AddOverlay(kOverlayPositionMarker, RedrawPositionMarker);
    // The bar is drawn afresh, or cleared, with every map: an uncalibrated map shows none.
    AddOverlay(kOverlayScaleBar, DrawScaleBar);
    OnMapOpened(kMapOpenedScaleBar, DrawScaleBar);
}
