#include "gps/gps_display.h"

#include "geo/distance.h"

#include <cstring>

GpsDisplay gps_display;
GpsDisplayMemory gps_display_memory;

namespace {

// Copies the text when it differs from the remembered one; true when it did.
bool take_text(char (&kept)[32], const char *now)
{
    if (std::strncmp(kept, now, sizeof kept - 1) == 0) return false;
    const std::size_t n = strnlen(now, sizeof kept - 1);
    std::memcpy(kept, now, n);
    kept[n] = '\0';
    return true;
}

}  // namespace

const char *GpsStatusText(int status, int mode)
{
    if (status <= -2) return "Unable to connected to GPS server";
    if (status == -1) return "Not connected to GPS server";
    if (status == 0) return "Initializing...";
    if (status > 2) return "messed up";
    switch (mode) {
    case 0: return "Locked on";
    case 1: return "No fix, data invalid";
    case 2: return "2D fix";
    case 3: return "3D fix";
    default: return "Unknown fix mode";
    }
}

void UpdateGpsDisplay(GpsDisplay &d, GpsDisplayMemory &m, GpsFix &fix, int units,
                      int coord_format)
{
    if (units != m.units) {
        d.altitudeUnit = AltitudeUnitLabel(units);
        d.speedUnit = SpeedUnitLabel(units);
        d.distanceUnit = DistanceUnitLabel(units);
        d.changed |= kGpsChangedUnits;
        m.units = units;
    }

    const bool form_changed = coord_format != m.coord_format;
    if (!fix.has_position) {
        // No position (yet, or any more): the displays go blank once, and the next position
        // starts afresh, without a heading from the last one.
        if (m.had_position || d.has_position || d.heading_known) {
            d.changed |= kGpsChangedLatitude | kGpsChangedLongitude | kGpsChangedHeading |
                         kGpsChangedSpeed;
            m.had_position = d.has_position = d.heading_known = false;
        }
    } else if (!m.had_position) {
        d.lat = m.lat = fix.lat;
        d.lon = m.lon = fix.lon;
        m.had_position = d.has_position = true;
        d.changed |= kGpsChangedLatitude | kGpsChangedLongitude | kGpsChangedSpeed;
    } else {
        if (fix.lat != m.lat || fix.lon != m.lon) {
            d.heading = Bearing(m.lat, m.lon, fix.lat, fix.lon);
            d.heading_known = true;
            d.changed |= kGpsChangedHeading;
        }
        if (fix.lat != m.lat || form_changed) {
            d.lat = m.lat = fix.lat;
            d.changed |= kGpsChangedLatitude;
        }
        if (fix.lon != m.lon || form_changed) {
            d.lon = m.lon = fix.lon;
            d.changed |= kGpsChangedLongitude;
        }
    }
    m.coord_format = coord_format;
    const bool reconnecting = fix.reconnecting && fix.status >= 0;
    if (reconnecting != d.reconnecting) {
        d.reconnecting = reconnecting;
        d.changed |= kGpsChangedLatitude | kGpsChangedLongitude;
    }

    d.altitude = MetresToDisplayAltitude(fix.altitude, units);
    if (d.altitude != m.altitude) {
        m.altitude = d.altitude;
        d.changed |= kGpsChangedAltitude;
    }
    d.speed = KnotsToDisplaySpeed(fix.speed, units);
    if (d.speed != m.speed) {
        m.speed = d.speed;
        d.changed |= kGpsChangedSpeed;
    }

    if (take_text(m.dateText, fix.dateText)) d.changed |= kGpsChangedDate;
    if (take_text(m.timeText, fix.timeText)) d.changed |= kGpsChangedTime;
    if (fix.time != m.time) {
        d.changed |= kGpsChangedDate | kGpsChangedTime;
        m.time = fix.time;
    }

    if (fix.status == -2) {
        d.statusText = GpsStatusText(-2, fix.mode);
        d.trackingLabel = "Start";
        d.changed |= kGpsChangedStatus | kGpsChangedTracking;
        fix.status = -1;
        m.shownConnection = 1;
        m.status_shown = false;
    } else if (fix.status < 0) {
        if (m.shownConnection != 1) {
            d.statusText = GpsStatusText(-1, fix.mode);
            d.trackingLabel = "Start";
            d.changed |= kGpsChangedStatus | kGpsChangedTracking;
            m.shownConnection = 1;
        }
        // A new connection must show its status even when it matches the last one shown.
        m.status_shown = false;
    } else if (!fix.answering) {
        if (!m.silence_shown) {
            d.statusText = kGpsNotAnsweringText;
            d.changed |= kGpsChangedStatus;
            m.silence_shown = true;
        }
        // Once it answers again its status is shown afresh.
        m.status_shown = false;
    } else {
        m.silence_shown = false;
        if (!m.status_shown || fix.status != m.status || fix.mode != m.mode) {
            d.statusText = GpsStatusText(fix.status, fix.mode);
            d.changed |= kGpsChangedStatus;
            m.status_shown = true;
            m.status = fix.status;
            m.mode = fix.mode;
        }
        if (m.shownConnection != 2) {
            d.trackingLabel = "Stop";
            d.changed |= kGpsChangedTracking;
            m.shownConnection = 2;
        }
    }
}

void ClearGpsDisplayChanges(GpsDisplay &d) { d.changed = 0; }

void ForgetShownUnitsAndConnection(GpsDisplayMemory &m)
{
    m.units = 0;
    m.shownConnection = 0;
}

bool NavigationFixValid(const GpsFix &fix)
{
    return fix.status >= 1 && (fix.mode == 0 || fix.mode == 2 || fix.mode == 3) && fix.has_position;
}

int PositionMarkKind(int mode)
{
    return (mode >= 1 && mode <= 3) ? mode : 3;
}

int RedrawMarkKind(int mode, int status)
{
    if (mode == 0) return status != 0 ? 3 : 1;
    return PositionMarkKind(mode);
}
