// The display copy of the GPS data: the raw fix turned into the user's units, a status text,
// the heading and a mask of what changed since the last heartbeat. The GPS monitor, the
// instruments and the navigation redraw only what the mask names.
#pragma once
#include "gps/gps_protocol.h"

#include <ctime>

// Bits of GpsDisplay::changed.
enum : unsigned {
    kGpsChangedTracking = 0x1,   // trackingLabel
    kGpsChangedUnits = 0x2,      // altitudeUnit, speedUnit, distanceUnit
    kGpsChangedAltitude = 0x4,
    kGpsChangedSpeed = 0x8,
    kGpsChangedStatus = 0x10,    // statusText
    kGpsChangedHeading = 0x20,
    kGpsChangedLatitude = 0x40,
    kGpsChangedLongitude = 0x80,
    kGpsChangedDate = 0x100,
    kGpsChangedTime = 0x200,
};

struct GpsDisplay {
    unsigned changed = 0;
    const char *trackingLabel = "Start";
    const char *altitudeUnit = "";
    const char *speedUnit = "";
    const char *distanceUnit = "";
    const char *statusText = "";
    double altitude = 0.0;   // display units
    double speed = 0.0;      // display units
    double heading = 0.0;    // degrees, from the previous position to the current one
    double lat = 0.0, lon = 0.0;
    // Until a position arrives the displays show no position, speed or heading; the heading
    // needs two positions.
    bool has_position = false;
    bool heading_known = false;
    // The connection is being made again: the position field says so.
    bool reconnecting = false;
};

// What the last update saw, so the next one can tell what changed.
struct GpsDisplayMemory {
    bool had_position = false;  // lat and lon below are a position that arrived
    double lat = 0.0, lon = 0.0;
    double altitude = 0.0, speed = 0.0;   // display units
    char dateText[32] = "";
    char timeText[32] = "";
    std::time_t time = 0;
    int units = 0;              // 0: no units applied yet
    int coord_format = -1;      // -1: none seen yet
    bool status_shown = false;  // status and mode below have been turned into a text
    int status = 0, mode = 0;
    int shownConnection = 0;    // 1 "not connected" shown, 2 "connected" shown
    bool silence_shown = false; // the not-answering text is shown
};

extern GpsDisplay gps_display;
extern GpsDisplayMemory gps_display_memory;

// Rebuilds `d` from the fix in the given units (1 english, 2 metric, 3 nautical) and display
// form, adding the bits of what changed. A status of -2 (a failed connection reported by a
// reply or a replayed log) is shown once and then turned into -1 in the fix.
void UpdateGpsDisplay(GpsDisplay &d, GpsDisplayMemory &m, GpsFix &fix, int units,
                      int coord_format);
void ClearGpsDisplayChanges(GpsDisplay &d);

// Makes the next update show the unit labels, the tracking label and, while not connected,
// the status text again (a dialog that shows them has just been opened).
void ForgetShownUnitsAndConnection(GpsDisplayMemory &m);

// The status text of a status and mode.
const char *GpsStatusText(int status, int mode);

// True when the fix may be used for navigation: data delivered and locked on, 2D or 3D.
bool NavigationFixValid(const GpsFix &fix);

// Mark kind for the position marker: 1 red, 2 yellow, 3 green (see DrawMark).
int PositionMarkKind(int mode);
int RedrawMarkKind(int mode, int status);
