#include "gps/instruments.h"
#include "geo/readout_datum.h"
#include "shell/frame_place.h"
#include "shell/screen_fit.h"

#include "shell/app_state.h"
#include "geo/coord_format.h"
#include "geo/datum_shift.h"
#include "gps/gps_display.h"
#include "gps/instrument_geometry.h"
#include "mapview/mapview.h"
#include "profile/profile.h"
#include "profile/settings.h"
#include "resources/builtin_images.h"

#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/MwmUtil.h>

#include <cstdio>
#include <cstring>

namespace {

struct Window_ {
    const char *shell_name;
    const char *title;         // as the View menu names the window
    const char *area_name;
    int width, height;
    const SettingKey *layout;
    bool analog;
    void (*draw)();
    Widget shell = nullptr;
    Widget area = nullptr;
    GC gc = nullptr;
};

enum { kDigital, kAnalog, kLatLon, kUtm, kWindows };

void expose_cb(Widget, XtPointer client, XtPointer);

Window_ windows[kWindows] = {
    {"speedo", "Digital Speedometer", "sdraw", 120, 40, &settings::kLayoutDigispeed, false, DrawDigitalSpeed},
    {"speeda", "Analog Speedometer", "draw", 162, 162, &settings::kLayoutSpeedometer, true, DrawAnalogSpeed},
    {"position", "Position (Lat/Lon)", "pdraw", 240, 80, &settings::kLayoutDigiposition, false, DrawPositionWindows},
    {"utmposition", "Position (UTM)", "updraw", 240, 80, &settings::kLayoutUtmdigipos, false, DrawPositionWindows},
};

// The analog dial: its image, full scale, the eraser that paints with the image, and where
// the needle was drawn last.
struct Dial {
    Pixmap image = None;
    int full = 100;
    GC eraser = nullptr;
    bool needle_shown = false;
    int end_x = 81, end_y = 81;
};
Dial dial;

Boolean switch_of(int i)
{
    switch (i) {
    case kDigital: return app.res.speedometer;
    case kAnalog: return app.res.aspeedometer;
    case kLatLon: return app.res.position;
    default: return app.res.utmpos;
    }
}

bool drawable(const Window_ &w)
{
    return w.area && XtIsRealized(w.area) && w.shell && XtIsManaged(w.area);
}

int text_width(XFontStruct *font, const char *text)
{
    return font ? XTextWidth(font, text, static_cast<int>(std::strlen(text))) : 0;
}

void draw_text(const Window_ &w, XFontStruct *font, int x, int y, const char *text)
{
    if (font) XSetFont(XtDisplay(w.area), w.gc, font->fid);
    XDrawString(XtDisplay(w.area), XtWindow(w.area), w.gc, x, y, text,
                static_cast<int>(std::strlen(text)));
}

void draw_right(const Window_ &w, XFontStruct *font, int right, int y, const char *text)
{
    draw_text(w, font, right - text_width(font, text), y, text);
}

constexpr GpsWindow kPlaces[kWindows] = {kPlaceDigital, kPlaceAnalog, kPlaceLatLon, kPlaceUtm};

// The place saved for an instrument window, if any.
bool saved_place(const Window_ &w, int *x, int *y)
{
    const std::string stored = ReadSetting(*w.layout, "", app.profile_path.c_str());
    return std::sscanf(stored.c_str(), "+%d+%d", x, y) == 2;
}

void initial_position(const Window_ &w, int *x, int *y)
{
    const ScreenBox place = DefaultGpsWindowPlace(kPlaces[&w - windows]);
    *x = place.x;
    *y = place.y;
    char text[64];
    std::snprintf(text, sizeof text, "+%d+%d", *x, *y);
    const std::string stored = ReadSetting(*w.layout, text, app.profile_path.c_str());
    int px = 0, py = 0;
    if (std::sscanf(stored.c_str(), "+%d+%d", &px, &py) == 2) {
        // Wholly on this screen, whatever screen the place was saved on.
        const Screen *screen = XtScreen(app.toplevel);
        const ScreenRect r = FitToScreen({px, py, w.width, w.height}, WidthOfScreen(screen), HeightOfScreen(screen));
        *x = r.x;
        *y = r.y;
    }
}

// The window's widgets and GCs went with it (its display may have gone too).
void forget_cb(Widget, XtPointer client, XtPointer)
{
    Window_ &w = *static_cast<Window_ *>(client);
    w.shell = w.area = nullptr;
    w.gc = nullptr;
    if (w.analog) dial = Dial{};
}

void create(Window_ &w)
{
    int x = 0, y = 0;
    initial_position(w, &x, &y);
    w.shell = XtVaCreatePopupShell(w.shell_name, xmDialogShellWidgetClass, app.toplevel,
                                   XmNtitle, w.title, XmNx, x, XmNy, y, XmNwidth, w.width, XmNheight, w.height,
                                   XmNminWidth, w.width, XmNmaxWidth, w.width, XmNminHeight,
                                   w.height, XmNmaxHeight, w.height, XmNallowShellResize,
                                   False, XmNmwmFunctions, MWM_FUNC_MOVE, XmNdeleteResponse,
                                   XmUNMAP, nullptr);
    w.area = XtVaCreateWidget(w.area_name, xmDrawingAreaWidgetClass, w.shell, XmNwidth,
                              w.width, XmNheight, w.height, XmNresizePolicy, XmRESIZE_NONE,
                              XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    XtAddCallback(w.area, XmNexposeCallback, expose_cb, &w);
    XtAddCallback(w.shell, XtNdestroyCallback, forget_cb, &w);
    Display *dpy = XtDisplay(w.area);
    w.gc = XCreateGC(dpy, RootWindowOfScreen(XtScreen(w.area)), 0, nullptr);
    XSetForeground(dpy, w.gc, BlackPixelOfScreen(XtScreen(w.area)));
    if (w.analog) {
        const int max = ReadSettingInt(settings::kAnalogMax, app.profile_path.c_str());
        dial.full = AnalogFullScale(max);
        dial.image = max == 200 ? images.speedo200 : max == 1000 ? images.speedo999
                                                                  : images.speedo100;
        XSetLineAttributes(dpy, w.gc, 5, LineSolid, CapProjecting, JoinMiter);
        dial.eraser = XCreateGC(dpy, RootWindowOfScreen(XtScreen(w.area)), 0, nullptr);
        XSetLineAttributes(dpy, dial.eraser, 5, LineSolid, CapProjecting, JoinMiter);
        if (dial.image != None) {
            XSetFillStyle(dpy, dial.eraser, FillTiled);
            XSetTile(dpy, dial.eraser, dial.image);
        }
    }
}

void expose_cb(Widget, XtPointer client, XtPointer)
{
    Window_ &w = *static_cast<Window_ *>(client);
    if (w.analog) {
        if (dial.image != None && drawable(w))
            XCopyArea(XtDisplay(w.area), dial.image, XtWindow(w.area), w.gc, 0, 0, 162, 162, 0,
                      0);
        dial.needle_shown = false;
    }
    w.draw();
}

void clear(const Window_ &w) { XClearWindow(XtDisplay(w.area), XtWindow(w.area)); }

}  // namespace

void ShowInstruments()
{
    if (!app.toplevel) return;
    for (int i = 0; i < kWindows; ++i) {
        Window_ &w = windows[i];
        if (app.res.instruments && switch_of(i)) {
            if (!w.shell) create(w);
            XtManageChild(w.area);
            XtPopup(w.shell, XtGrabNone);
        } else if (w.shell) {
            XtPopdown(w.shell);
        }
    }
}

void UpdateInstruments()
{
    if (!app.res.instruments) return;
    const unsigned c = gps_display.changed;
    if (c & (kGpsChangedUnits | kGpsChangedSpeed)) {
        if (app.res.speedometer) DrawDigitalSpeed();
        if (app.res.aspeedometer) DrawAnalogSpeed();
    }
    if ((c & (kGpsChangedLatitude | kGpsChangedLongitude)) && (app.res.position || app.res.utmpos))
        DrawPositionWindows();
}

void DrawDigitalSpeed()
{
    const Window_ &w = windows[kDigital];
    if (!drawable(w)) return;
    clear(w);
    const char *unit = gps_display.speedUnit;
    const int unit_width = text_width(app.small_font, unit);
    draw_right(w, app.small_font, 118, 35, unit);
    if (!gps_display.has_position) return;   // no value before a position arrives
    char text[64];
    std::snprintf(text, sizeof text, "%.1lf", gps_display.speed);
    draw_text(w, app.big_font, 116 - text_width(app.big_font, text) - unit_width, 35, text);
}

void DrawAnalogSpeed()
{
    const Window_ &w = windows[kAnalog];
    if (!drawable(w)) return;
    Display *dpy = XtDisplay(w.area);
    const Window win = XtWindow(w.area);
    int x = 0, y = 0;
    AnalogNeedleEnd(gps_display.speed, dial.full, &x, &y);

    // The unit's band painted with the dial first, so a new unit never lands on the old one.
    if (dial.image != None) XFillRectangle(dpy, win, dial.eraser, 10, 130, 142, 22);
    XSetForeground(dpy, w.gc, LookupColorPixel(w.area, "white"));
    const char *unit = gps_display.speedUnit;
    draw_text(w, app.small_font, (161 - text_width(app.small_font, unit)) / 2, 145, unit);

    if (dial.needle_shown) XDrawLine(dpy, win, dial.eraser, 81, 81, dial.end_x, dial.end_y);
    dial.needle_shown = false;
    if (!gps_display.has_position) return;   // no needle before a position arrives
    XSetForeground(dpy, w.gc, LookupColorPixel(w.area, "red"));
    XDrawLine(dpy, win, w.gc, 81, 81, x, y);
    dial.end_x = x;
    dial.end_y = y;
    dial.needle_shown = true;
}

void DrawPositionWindows()
{
    const double lat = gps_display.lat, lon = gps_display.lon;
    const Window_ &ll = windows[kLatLon];
    if (app.res.position && drawable(ll)) {
        clear(ll);
        if (gps_display.has_position)
            draw_right(ll, app.big_font, 236, 35, FormatLatitude(app.coord_format, lat).c_str());
        if (gps_display.has_position)
            draw_right(ll, app.big_font, 236, 75, FormatLongitude(app.coord_format, lon).c_str());
    }
    const Window_ &utm = windows[kUtm];
    if (app.res.utmpos && drawable(utm)) {
        clear(utm);
        if (!gps_display.has_position) return;
        char zone[kUtmZoneTextSize] = "";
        double e = 0, n = 0;
        Wgs84ToUtm(ReadoutGrid(), lat, lon, zone, sizeof zone, &e, &n);
        char text[64];
        std::snprintf(text, sizeof text, "%.0lfE", e);
        draw_right(utm, app.big_font, 236, 35, text);
        std::snprintf(text, sizeof text, "%.0lfN", n);
        draw_right(utm, app.big_font, 236, 75, text);
    }
}

void SaveInstrumentLayout()
{
    for (const Window_ &w : windows) {
        if (!w.shell || !XtIsRealized(w.shell)) continue;
        int x = 0, y = 0;
        ShellFramePlace(w.shell, &x, &y);
        char text[64];
        std::snprintf(text, sizeof text, "+%d+%d", x, y);
        WriteSetting(*w.layout, text, app.profile_path.c_str());
    }
}

ScreenBox DefaultGpsWindowPlace(GpsWindow which)
{
    Position mx = 0, my = 0;
    Dimension mw = 0, mh = 0;
    XtVaGetValues(app.toplevel, XmNx, &mx, XmNy, &my, XmNwidth, &mw, XmNheight, &mh, nullptr);
    Screen *screen = XtScreen(app.toplevel);
    // Windows already up stay where they are; the others keep clear of them too.
    ScreenBox saved[kGpsWindows], places[kGpsWindows];
    for (int i = 0; i < kWindows; ++i) {
        int x = 0, y = 0;
        const Window_ &w = windows[i];
        if (w.shell && XtIsRealized(w.shell)) {
            Position px = 0, py = 0;
            XtVaGetValues(w.shell, XmNx, &px, XmNy, &py, nullptr);
            x = px;
            y = py;
        } else if (!saved_place(w, &x, &y)) {
            continue;
        }
        if (kPlaces[i] != which) saved[kPlaces[i]] = {x, y, w.width, w.height};
    }
    DefaultGpsWindowPlaces({mx, my, mw, mh}, WidthOfScreen(screen), HeightOfScreen(screen), saved,
                           places);
    return places[which];
}
