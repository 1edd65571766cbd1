#include "gps/tracking.h"
#include "shell/per_display.h"

#include <memory>

#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/hook_list.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"
#include "shell/tool_help.h"
#include "gps/gps_client.h"
#include "gps/gps_display.h"
#include "gps/instruments.h"
#include "gps/monitor.h"
#include "mapview/current_map.h"
#include "mapview/mapview.h"
#include "mapview/georef_view.h"
#include "mapview/overlays.h"

#include <cstdint>

namespace {

constexpr double kNoPosition = -1000.0;

struct Clocks {
    bool watched = false;
    XtIntervalId heartbeat = 0;
    XtIntervalId watchdog = 0;
};
Clocks clocks;

// The timers go with the main window's display (and its application context): a viewer
// started again in the same process, as the tests do, starts with none.
struct ClockOwner {
    explicit ClockOwner(Display *d) : display(d) {}
    ClockOwner(const ClockOwner &) = delete;
    ClockOwner &operator=(const ClockOwner &) = delete;
    ~ClockOwner() { clocks = Clocks{}; }
    Display *display;
};

void own_context()
{
    if (clocks.watched || !app.toplevel) return;
    PerDisplay<ClockOwner>::Add(std::make_unique<ClockOwner>(XtDisplay(app.toplevel)));
    clocks.watched = true;
}

// Where the marker was last drawn.
struct Marker {
    double lat = kNoPosition, lon = kNoPosition;
    int status = -1;
    bool answering = true;
    bool drawn = false;
};
Marker marker;

void arm_heartbeat()
{
    own_context();
    if (clocks.heartbeat) XtRemoveTimeOut(clocks.heartbeat);
    clocks.heartbeat = XtAppAddTimeOut(app.app_context, 1000, Heartbeat, nullptr);
}

void arm_watchdog()
{
    own_context();
    if (clocks.watchdog) XtRemoveTimeOut(clocks.watchdog);
    clocks.watchdog = XtAppAddTimeOut(app.app_context, 5000, Watchdog, nullptr);
}

// Positions can be shown only on a calibrated map that is on the screen.
bool map_can_show_positions()
{
    return app.draw_w && XtIsRealized(app.draw_w) && curmap.pixmap != None && map_calibrated();
}

void erase_marker()
{
    if (marker.drawn && marker.lat != kNoPosition && map_can_show_positions()) {
        int16_t x = 0, y = 0;
        latlon_to_screen(marker.lat, marker.lon, &x, &y);
        EraseMark(x, y);
    }
    marker.drawn = false;
}

HookList<void (*)()> &position_hooks()
{
    static HookList<void (*)()> list;
    return list;
}

bool near_edge(int x, int y)
{
    return x < 20 || y < 20 || x > app.view_width - 20 || y > app.view_height - 20;
}

}  // namespace

void StartHeartbeat()
{
    arm_heartbeat();
    arm_watchdog();
}

void Heartbeat(XtPointer, XtIntervalId *)
{
    clocks.heartbeat = 0;
    arm_watchdog();
    arm_heartbeat();
    // One frame of the tracking animation per heartbeat with replies, however many came.
    if (TakeRepliesSinceBeat() && gps_fix.socket >= 0) SetTrackingButtonFrame(1);
    UpdateGpsDisplay(gps_display, gps_display_memory, gps_fix, app.units, app.coord_format);
    RunHeartbeatHooks();
    ClearGpsDisplayChanges(gps_display);
}

void Watchdog(XtPointer, XtIntervalId *)
{
    clocks.watchdog = 0;
    error("Heartbeat stopped! Restarted by watchdog.", 0);
    arm_heartbeat();
    arm_watchdog();
}

void UpdatePositionMarker()
{
    if (!gps_fix.has_position) {
        // No position yet (or the server lost it): no marker, and no re-centre on 0°N 0°E.
        erase_marker();
        return;
    }
    // The same fix needs no redraw, unless the marker is no longer on the map (a lost fix,
    // a playback that took the view over).
    if (marker.drawn && gps_fix.lat == marker.lat && gps_fix.lon == marker.lon &&
        gps_fix.status == marker.status && gps_fix.answering == marker.answering)
        return;
    if (gps_fix.lat != marker.lat || gps_fix.lon != marker.lon) position_hooks().run();
    erase_marker();
    DrawPositionMarker();
}

void ShowGpsReply()
{
    UpdatePositionMarker();
    UpdateGpsDisplay(gps_display, gps_display_memory, gps_fix, app.units, app.coord_format);
    UpdateGpsMonitor();
    UpdateInstruments();
    // What changed stays marked for the heartbeat, whose navigation reads it and which
    // clears it after its own redraws.
}

void DrawPositionMarker()
{
    if (gps_fix.status <= 0 || !gps_fix.has_position || !map_can_show_positions()) return;
    int16_t x = 0, y = 0;
    latlon_to_screen(gps_fix.lat, gps_fix.lon, &x, &y);
    // Off the map's edge the view cannot follow: it stays, and only the marker is drawn.
    if (near_edge(x, y) && MapViewCenterOn(x, y)) latlon_to_screen(gps_fix.lat, gps_fix.lon, &x, &y);
    // A server not answering leaves its last position in red, the mark of no fix.
    DrawMark(gps_fix.answering ? PositionMarkKind(gps_fix.mode) : 1, x, y);
    marker.lat = gps_fix.lat;
    marker.lon = gps_fix.lon;
    marker.status = gps_fix.status;
    marker.answering = gps_fix.answering;
    marker.drawn = true;
}

void RedrawPositionMarker()
{
    if (!marker.drawn || !map_can_show_positions()) return;
    int16_t x = 0, y = 0;
    latlon_to_screen(marker.lat, marker.lon, &x, &y);
    DrawMark(marker.answering ? RedrawMarkKind(gps_fix.mode, gps_fix.status) : 1, x, y);
}

void StartTracking()
{
    // A refusal (-2) not shown yet is no connection either.
    if (gps_fix.status >= 0) {
        Bell();
        return;
    }
    GpsConnect();
    marker.lat = marker.lon = kNoPosition;
    marker.drawn = false;
}

namespace {
HookList<void (*)()> &stop_hooks()
{
    static HookList<void (*)()> list;
    return list;
}
}  // namespace

void OnTrackingStopped(int order, void (*fn)()) { stop_hooks().add(order, fn); }
void OnNewPosition(int order, void (*fn)()) { position_hooks().add(order, fn); }

void StopTrackingSteps()
{
    stop_hooks().run();
    GpsDisconnect();
    erase_marker();
}

void StopTracking()
{
    if (gps_fix.status < 0) {
        Bell();
        return;
    }
    StopTrackingSteps();
}

void ToggleTracking()
{
    if (gps_fix.status < 0)
        StartTracking();
    else
        StopTrackingSteps();
}

bool NavigationFixValid() { return NavigationFixValid(gps_fix); }
