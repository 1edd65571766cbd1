#include "gps/monitor.h"
#include "shell/forget_on_destroy.h"

#include "shell/app_state.h"
#include "geo/coord_format.h"
#include "gps/gps_display.h"
#include "gps/instruments.h"
#include "gps/tracking.h"
#include "mapview/mapview.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>

#include <cstdio>
#include <ctime>

namespace {

struct Monitor {
    bool shown = false;   // opened at least once
    Widget shell = nullptr;
    Widget status = nullptr, lat = nullptr, lon = nullptr, elev = nullptr, head = nullptr,
           vel = nullptr, dat = nullptr, tim = nullptr;
    Widget alt_unit = nullptr, speed_unit = nullptr, tracking = nullptr;
};
Monitor mon;

Widget label(Widget parent, const char *name, int x, int y)
{
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNx, x, XmNy, y, nullptr);
}

Widget field(Widget parent, const char *name, int x, int y, int width)
{
    return XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, parent, XmNx, x, XmNy, y,
                                   XmNwidth, width, XmNeditable, False,
                                   XmNcursorPositionVisible, False, XmNshadowThickness, 0,
                                   XmNhighlightThickness, 0, XmNtraversalOn, False, nullptr);
}

void frame(Widget parent, const char *name, int x, int y, int w, int h)
{
    XtVaCreateManagedWidget(name, xmFrameWidgetClass, parent, XmNx, x, XmNy, y, XmNwidth, w,
                            XmNheight, h, XmNshadowType, XmSHADOW_ETCHED_IN, nullptr);
}

Widget button(Widget parent, const char *name, int x, int y)
{
    return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNx, x, XmNy, y,
                                   XmNwidth, 60, XmNrecomputeSize, False, nullptr);
}

void set_label(Widget w, const char *text)
{
    XmString s = XmStringCreateLocalized(const_cast<char *>(text));
    XtVaSetValues(w, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

void set_text(Widget w, const char *text) { XmTextFieldSetString(w, const_cast<char *>(text)); }

void continue_cb(Widget, XtPointer, XtPointer) { CloseGpsMonitor(); }
void tracking_cb(Widget, XtPointer, XtPointer) { ToggleTracking(); }

void build()
{
    // Beside the map, not over the view's centre where the marker is.
    const ScreenBox place = DefaultGpsWindowPlace(kPlaceMonitor);
    mon.shell = XtVaCreatePopupShell("monitordialog", xmDialogShellWidgetClass, app.toplevel,
                                     XmNx, place.x, XmNy, place.y,
                                     XmNtitle, "Monitor GPS Connection", XmNdeleteResponse,
                                     XmDO_NOTHING, XmNallowShellResize, False, nullptr);
    ForgetOnDestroy(mon.shell, mon);
    Atom del = XmInternAtom(XtDisplay(mon.shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(mon.shell, del, continue_cb, nullptr);

    const Pixel black = LookupColorPixel(app.toplevel, "Black");
    Widget bul = XtVaCreateWidget("bul", xmBulletinBoardWidgetClass, mon.shell, XmNwidth, 300,
                                  XmNheight, 200, XmNresizePolicy, XmRESIZE_NONE, XmNmarginWidth,
                                  0, XmNmarginHeight, 0, XmNforeground, black, XmNdefaultPosition,
                                  False, XmNnoResize,
                                  True, XmNautoUnmanage, False, nullptr);

    label(bul, "Status:", 10, 10);
    mon.status = field(bul, "status", 60, 10, 225);
    label(bul, "Location", 14, 32);
    label(bul, "Date/Time", 184, 32);
    const char *names[] = {"Latitude:", "Longitude:", "Elevation:", "Heading:", "Speed:"};
    for (int i = 0; i < 5; ++i) label(bul, names[i], 13, 55 + 27 * i);
    mon.lat = field(bul, "lat", 80, 55, 87);
    mon.lon = field(bul, "lon", 80, 82, 87);
    mon.elev = field(bul, "elev", 80, 109, 50);
    mon.head = field(bul, "head", 80, 136, 50);
    mon.vel = field(bul, "vel", 80, 163, 50);
    mon.alt_unit = label(bul, "altunit", 128, 109);
    mon.speed_unit = label(bul, "speedunit", 128, 163);
    set_label(mon.alt_unit, gps_display.altitudeUnit);
    set_label(mon.speed_unit, gps_display.speedUnit);
    label(bul, "Date:", 183, 55);
    label(bul, "Time:", 183, 82);
    mon.dat = field(bul, "dat", 213, 55, 72);
    mon.tim = field(bul, "tim", 218, 82, 58);

    Widget cont = button(bul, "Continue", 210, 145);
    XtVaSetValues(cont, XmNforeground, black, nullptr);
    XtAddCallback(cont, XmNactivateCallback, continue_cb, nullptr);
    mon.tracking = button(bul, "tracking", 210, 170);
    XtVaSetValues(mon.tracking, XmNforeground, black, nullptr);
    set_label(mon.tracking, "X");
    XtAddCallback(mon.tracking, XmNactivateCallback, tracking_cb, nullptr);
    // Last, so that they lie below everything (the first child of a board ends up on top).
    frame(bul, "fr1", 0, 40, 160, 150);
    frame(bul, "fr2", 180, 40, 110, 70);
    XtManageChild(bul);
}

void show_date_time(unsigned bits)
{
    const GpsFix &f = gps_fix;
    if (f.time != -1) {
        std::tm tm{};
        const bool ok = app.res.useutc ? gmtime_r(&f.time, &tm) != nullptr
                                       : localtime_r(&f.time, &tm) != nullptr;
        char date[21] = "", time[21] = "";
        if (ok) {
            std::strftime(date, sizeof date, "%x", &tm);
            std::strftime(time, sizeof time, "%X", &tm);
        }
        set_text(mon.dat, date);
        set_text(mon.tim, time);
    } else {
        if (bits & kGpsChangedDate) set_text(mon.dat, f.dateText);
        if (bits & kGpsChangedTime) set_text(mon.tim, f.timeText);
    }
}

void show(unsigned bits)
{
    const GpsDisplay &d = gps_display;
    char text[64];
    if (bits & kGpsChangedTracking) set_label(mon.tracking, d.trackingLabel);
    if (bits & kGpsChangedUnits) {
        set_label(mon.alt_unit, d.altitudeUnit);
        set_label(mon.speed_unit, d.speedUnit);
    }
    if (bits & kGpsChangedStatus) set_text(mon.status, d.statusText);
    // Before a position arrives the fields stay empty; the heading needs two positions.
    if (bits & kGpsChangedHeading) {
        text[0] = '\0';
        if (d.heading_known) std::snprintf(text, sizeof text, "% 3.0lf\xB0", d.heading);
        set_text(mon.head, text);
    }
    if (bits & kGpsChangedLatitude)
        set_text(mon.lat, d.has_position    ? FormatLatitude(app.coord_format, d.lat).c_str()
                          : d.reconnecting ? kGpsReconnectingText
                                           : "");
    if (bits & kGpsChangedLongitude)
        set_text(mon.lon, d.has_position ? FormatLongitude(app.coord_format, d.lon).c_str() : "");
    if (bits & kGpsChangedAltitude) {
        std::snprintf(text, sizeof text, "% 5.0lf", d.altitude);
        set_text(mon.elev, text);
    }
    if (bits & kGpsChangedSpeed) {
        text[0] = '\0';
        if (d.has_position) std::snprintf(text, sizeof text, "% 5.1lf", d.speed);
        set_text(mon.vel, text);
    }
    if (bits & (kGpsChangedDate | kGpsChangedTime)) show_date_time(bits);
}

}  // namespace

void ShowGpsMonitor()
{
    const bool first = !mon.shell;
    if (first) build();
    XtPopup(mon.shell, XtGrabNone);
    mon.shown = true;
    ForgetShownUnitsAndConnection(gps_display_memory);
    // What the last heartbeats showed is filled in at once, so a steady fix is not left blank
    // until it changes. Date and time wait for a first server time.
    if (gps_fix.status >= 0 && gps_display.statusText[0] != '\0') {
        unsigned bits = kGpsChangedStatus | kGpsChangedHeading | kGpsChangedLatitude |
                        kGpsChangedLongitude | kGpsChangedAltitude | kGpsChangedSpeed;
        if (gps_display_memory.time != 0 || gps_display_memory.dateText[0] != '\0')
            bits |= kGpsChangedDate | kGpsChangedTime;
        show(bits);
    }
}

void CloseGpsMonitor()
{
    if (mon.shell) XtPopdown(mon.shell);
}

void UpdateGpsMonitor()
{
    if (!mon.shown) return;
    show(gps_display.changed);
}
