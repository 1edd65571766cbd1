// Tracking: the heartbeat that turns the fix into the displays, its watchdog, the position
// marker on the map, and the Start/Stop/Toggle Tracking commands.
#pragma once
#include <X11/Intrinsic.h>

void StartHeartbeat();
void Heartbeat(XtPointer client, XtIntervalId *id);
void Watchdog(XtPointer client, XtIntervalId *id);

void UpdatePositionMarker();   // every poll tick, and with every reply read
// A reply was read: the marker moves and the GPS monitor and instruments show the new fix
// at once; the heartbeat goes on at its own pace (navigation), and clears what changed.
void ShowGpsReply();
void DrawPositionMarker();     // at the current fix; also track-log playback
void RedrawPositionMarker();   // after the map view repainted

void StartTracking();
void StopTracking();
void ToggleTracking();
// What StopTracking does once it knows a connection is there: recording stopped, the
// connection closed, the marker taken off the map. Also used when the server goes away.
void StopTrackingSteps();
// Work of other subsystems when tracking stops, before the connection closes (a recording
// track log stops).
void OnTrackingStopped(int order, void (*fn)());

// Work of other subsystems each time the marker is to show a new position (live or played
// back), before it is drawn; gps_fix holds the fix.
void OnNewPosition(int order, void (*fn)());

bool NavigationFixValid();
