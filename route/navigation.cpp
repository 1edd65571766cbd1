// Navigation along the current route: the "Navigate" dialog with its readings and steering
// figures, updated by the heartbeat, and the alert that steps to the next waypoint once it is
// reached (within its own alarm radius, else the Preferences' proximity, or across the line
// through it square to the leg). Distances and courses are WGS 84 geodesics.
#include "route/routes.h"

#include "geo/distance.h"
#include "geo/geodesic.h"
#include "gps/gps_display.h"
#include "route/active_leg.h"
#include "route/nav_figures.h"
#include "route/nav_text.h"
#include "route/route_model.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/colours.h"
#include "shell/help_link.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "widgets/tab.h"
#include "base/settings_keys.h"
#include "profile/settings.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

namespace {

// The steering bar's full scale either side.
constexpr double kBarFullScaleMetres = 463.0;  // a quarter of a nautical mile
constexpr double kKnotMetresPerSecond = 1852.0 / 3600.0;

struct Navigation {
    int active = 0;
    bool label_pending = false;
    bool alarm_raised = false;
    Widget shell = nullptr, board = nullptr, tab = nullptr, page = nullptr;
    Widget wpt = nullptr, cts = nullptr, cog = nullptr, dst = nullptr, unit = nullptr;
    Widget ok = nullptr, cancel = nullptr, help = nullptr;
    Widget alert = nullptr;
    bool tab_sized = false;
    // The steering figures' labels and bar.
    Widget xte = nullptr, bar = nullptr, vmg = nullptr, ttg = nullptr, eta = nullptr, end = nullptr;
    Widget back = nullptr, skip = nullptr;
    GC bar_gc = nullptr;
    double bar_xte = 0.0;  // what the bar shows, metres (positive: right of the leg)
    bool bar_known = false;
    // Where the active leg starts: the waypoint before, or where the boat was when navigation
    // began on the first one.
    NavPosition leg_from;
    bool leg_from_known = false;
    // What each value label shows, so a beat that changes nothing costs no X request.
    std::string shown[10];
};
Navigation nav;

enum { kWpt, kCts, kCog, kDst, kXte, kVmg, kTtg, kEta, kEnd };

void set_value(int which, const char *text)
{
    Widget w[] = {nav.wpt, nav.cts, nav.cog, nav.dst, nav.xte, nav.vmg, nav.ttg, nav.eta, nav.end};
    if (!w[which] || nav.shown[which] == text) return;
    nav.shown[which] = text;
    XmString s = which <= kDst ? XmStringCreate(const_cast<char *>(text), const_cast<char *>("BigFont"))
                               : XmStringCreateLocalized(const_cast<char *>(text));
    if (which == kWpt && app.big_font && app.small_font) {
        // A waypoint's name is shown from its start; one too long for the large font is
        // written in the small one, so that "OFF500" is never cut at both ends.
        static XmFontList small = XmFontListCreate(app.small_font, const_cast<char *>("BigFont"));
        Dimension width = 0;
        XtVaGetValues(w[which], XmNwidth, &width, nullptr);
        const bool fits = XTextWidth(app.big_font, text, static_cast<int>(std::strlen(text))) + 6 <= width;
        XtVaSetValues(w[which], XmNfontList, fits ? app.big_font_list : small, nullptr);
    }
    XtVaSetValues(w[which], XmNlabelString, s, nullptr);
    XmStringFree(s);
}

// A duration as hours and minutes ("2:05"), or "--:--" when the boat is not closing.
std::string duration_text(const std::optional<double> &seconds)
{
    if (!seconds || *seconds > 99 * 3600.0) return "--:--";
    const long minutes = std::lround(*seconds / 60.0);
    char text[32];
    std::snprintf(text, sizeof text, "%ld:%02ld", minutes / 60, minutes % 60);
    return text;
}

std::string eta_text(const std::optional<double> &seconds)
{
    if (!seconds || *seconds > 99 * 3600.0) return "ETA --:--";
    const std::time_t at = std::time(nullptr) + static_cast<std::time_t>(*seconds);
    std::tm tm {};
    if (app.res.useutc) gmtime_r(&at, &tm); else localtime_r(&at, &tm);
    char text[32];
    std::strftime(text, sizeof text, app.res.useutc ? "ETA %H:%MZ" : "ETA %H:%M", &tm);
    return text;
}

std::string distance_text(double metres)
{
    return std::string(NavDistanceText(KmToDisplayDistance(metres / 1000.0, app.units)).c_str()) + " " +
           gps_display.distanceUnit;
}

// The steering bar: the leg is the centre line, the boat's offset a block to its side, full
// scale a quarter of a mile; the side to steer toward is the side the block is not on.
void draw_bar()
{
    if (!nav.bar || !XtIsRealized(nav.bar)) return;
    Display *dpy = XtDisplay(nav.bar);
    Window win = XtWindow(nav.bar);
    Dimension w = 0, h = 0;
    XtVaGetValues(nav.bar, XmNwidth, &w, XmNheight, &h, nullptr);
    if (!nav.bar_gc) nav.bar_gc = XCreateGC(dpy, win, 0, nullptr);
    XClearWindow(dpy, win);
    const int mid = w / 2;
    XSetForeground(dpy, nav.bar_gc, LookupColorPixel(nav.bar, "Black"));
    XDrawLine(dpy, win, nav.bar_gc, mid, 0, mid, h);
    if (!nav.bar_known) return;
    const double scale = std::fmax(-1.0, std::fmin(1.0, nav.bar_xte / kBarFullScaleMetres));
    const int x = mid + static_cast<int>(std::lround(scale * (mid - 2)));
    XSetForeground(dpy, nav.bar_gc, LookupColorPixel(nav.bar, std::fabs(nav.bar_xte) < 50 ? "ForestGreen" : "Red"));
    XFillRectangle(dpy, win, nav.bar_gc, std::min(mid, x), 3, static_cast<unsigned>(std::abs(x - mid)) + 1, h - 6);
}

void bar_expose(Widget, XtPointer, XtPointer) { draw_bar(); }

void show_bar(bool known, double xte)
{
    if (known == nav.bar_known && std::lround(xte) == std::lround(nav.bar_xte)) return;
    nav.bar_known = known;
    nav.bar_xte = xte;
    draw_bar();
}

// The cross-track error with the side to steer: "0.12 nm <" means steer to port.
std::string xte_text(double xte)
{
    return distance_text(std::fabs(xte)) + (std::fabs(xte) < 0.5 ? "" : xte > 0 ? " <" : " >");
}

// The radius that reaches a waypoint: its own, else the Preferences' proximity alarm.
double arrival_radius(const Waypoint &wp)
{
    if (wp.alarm_radius > 0) return wp.alarm_radius;
    const char *ini = app.profile_path.c_str();
    return proximity_metres(ReadSettingInt(settings::kProximity, ini),
                            ReadSettingInt(settings::kProximityUnits, ini))
        .value_or(150.0);
}

Widget label(Widget parent, const char *name, int x, int y, bool value)
{
    Arg args[6];
    Cardinal n = 0;
    XtSetArg(args[n], XmNx, x); ++n;
    XtSetArg(args[n], XmNy, y); ++n;
    if (value) {
        XtSetArg(args[n], XmNwidth, 90); ++n;
        XtSetArg(args[n], XmNrecomputeSize, False); ++n;
        if (app.big_font_list) { XtSetArg(args[n], XmNfontList, app.big_font_list); ++n; }
    }
    Widget l = XtCreateManagedWidget(name, xmLabelWidgetClass, parent, args, n);
    if (!value) {
        XmString s = XmStringCreateLocalized(const_cast<char *>(name));
        XtVaSetValues(l, XmNlabelString, s, nullptr);
        XmStringFree(s);
    }
    return l;
}

Widget framed_board(Widget parent, const char *frame, const char *board, int x, int y, int w, int h)
{
    Widget f = XtVaCreateManagedWidget(frame, xmFrameWidgetClass, parent, XmNx, x, XmNy, y,
                                       XmNwidth, w, XmNheight, h, nullptr);
    return XtVaCreateManagedWidget(board, xmBulletinBoardWidgetClass, f, XmNmarginWidth, 0,
                                   XmNmarginHeight, 0, XmNresizePolicy, XmRESIZE_NONE, nullptr);
}

void close_cb(Widget, XtPointer, XtPointer) { nav_stop(); }

void help_cb(Widget, XtPointer, XtPointer) { show_help("navigate.html"); }

void nav_back();

void back_cb(Widget, XtPointer, XtPointer) { nav_back(); }
void skip_cb(Widget, XtPointer, XtPointer)
{
    if (nav.alert) XtUnmanageChild(nav.alert);
    nav_next();
}

Widget small_label(Widget parent, const char *name, int y)
{
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, parent, XmNx, 2, XmNy, y, XmNwidth, 104,
                                   XmNrecomputeSize, False, XmNalignment, XmALIGNMENT_BEGINNING,
                                   nullptr);
}

void alert_ok_cb(Widget, XtPointer, XtPointer)
{
    XtUnmanageChild(nav.alert);
    if (ModeActive(MODE_NAVIGATE)) nav_next();
}

Widget button(const char *name, int x, XtCallbackProc cb)
{
    Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, nav.board, XmNx, x, XmNy,
                                       240, XmNwidth, 60, XmNrecomputeSize, False, nullptr);
    XtAddCallback(b, XmNactivateCallback, cb, nullptr);
    return b;
}

void build()
{
    Widget top = app.toplevel;
    nav.shell = XtVaCreatePopupShell("navigatedialog", xmDialogShellWidgetClass, top, XmNtitle,
                                     "Navigate", XmNwidth, 340, XmNheight, 270, XmNminWidth, 340,
                                     XmNmaxWidth, 340, XmNminHeight, 270, XmNmaxHeight, 270,
                                     XmNdeleteResponse, XmUNMAP, nullptr);
    nav.board = XtVaCreateWidget("dialog", xmBulletinBoardWidgetClass, nav.shell, XmNforeground,
                                 LookupColorPixel(top, "Black"), XmNwidth, 340, XmNheight, 270,
                                 XmNresizePolicy, XmRESIZE_NONE, XmNautoUnmanage, False, nullptr);
    XtAddCallback(nav.board, XmNunmapCallback, close_cb, nullptr);
    nav.tab = XtVaCreateManagedWidget("Tab", xmTabWidgetClass, nav.board, XmNx, 0, XmNy, 0,
                                      XmNwidth, 320, XmNheight, 220, nullptr);
    nav.page = XtVaCreateManagedWidget("Route Status", xmDrawingAreaWidgetClass, nav.tab, nullptr);
    Widget w1 = framed_board(nav.page, "fr1", "w1", 10, 10, 160, 174);
    const char *captions[] = {"WPT", "CTS", "COG", "DST"};
    for (int i = 0; i < 4; ++i) label(w1, captions[i], 10, 20 + 40 * i, false);
    nav.wpt = label(w1, "wpt", 40, 5, true);
    // The waypoint's name has the row to itself: as wide as the frame allows, from the left.
    XtVaSetValues(nav.wpt, XmNwidth, 116, XmNalignment, XmALIGNMENT_BEGINNING, nullptr);
    nav.cts = label(w1, "cts", 40, 45, true);
    nav.cog = label(w1, "cog", 40, 85, true);
    nav.dst = label(w1, "dst", 40, 125, true);
    nav.unit = XtVaCreateManagedWidget("nm", xmLabelWidgetClass, w1, XmNx, 130, XmNy, 140, nullptr);
    XmString unit = XmStringCreateLocalized(const_cast<char *>(gps_display.distanceUnit));
    XtVaSetValues(nav.unit, XmNlabelString, unit, nullptr);
    XmStringFree(unit);
    Widget w2 = framed_board(nav.page, "fr2", "w2", 180, 10, 110, 70);
    label(w2, "XTE", 4, 2, false);
    nav.xte = small_label(w2, "xte", 20);
    nav.bar = XtVaCreateManagedWidget("steer", xmDrawingAreaWidgetClass, w2, XmNx, 4, XmNy, 40,
                                      XmNwidth, 100, XmNheight, 22, nullptr);
    XtAddCallback(nav.bar, XmNexposeCallback, bar_expose, nullptr);
    Widget w3 = framed_board(nav.page, "fr3", "w3", 180, 90, 110, 92);
    nav.vmg = small_label(w3, "vmg", 0);
    nav.ttg = small_label(w3, "ttg", 15);
    nav.eta = small_label(w3, "eta", 30);
    nav.end = small_label(w3, "end", 45);
    nav.back = XtVaCreateManagedWidget("Back", xmPushButtonWidgetClass, w3, XmNx, 2, XmNy, 63,
                                       XmNwidth, 50, XmNheight, 24, XmNrecomputeSize, False, nullptr);
    nav.skip = XtVaCreateManagedWidget("Skip", xmPushButtonWidgetClass, w3, XmNx, 56, XmNy, 63,
                                       XmNwidth, 50, XmNheight, 24, XmNrecomputeSize, False, nullptr);
    XtAddCallback(nav.back, XmNactivateCallback, back_cb, nullptr);
    XtAddCallback(nav.skip, XmNactivateCallback, skip_cb, nullptr);
    nav.ok = button("OK", 40, close_cb);
    nav.cancel = button("Cancel", 140, close_cb);
    nav.help = button("Help", 240, help_cb);
}

void show_alert(const char *text)
{
    if (!nav.alert) {
        nav.alert = XmCreateWarningDialog(app.toplevel, const_cast<char *>("warning"), nullptr, 0);
        XtVaSetValues(XtParent(nav.alert), XmNtitle, "Warning", nullptr);
        XtAddCallback(nav.alert, XmNokCallback, alert_ok_cb, nullptr);
        // Only OK acknowledges: without it the bell would go on with no dialog left to stop it.
        XtUnmanageChild(XmMessageBoxGetChild(nav.alert, XmDIALOG_CANCEL_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(nav.alert, XmDIALOG_HELP_BUTTON));
    }
    XmString s = XmStringCreateLtoR(const_cast<char *>(text), const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(nav.alert, XmNmessageString, s, nullptr);
    XmStringFree(s);
    XtManageChild(nav.alert);
}

void arrive()
{
    nav_stop();
    ask_question("You have arrived!\n");
}

}  // namespace

void clear_figures()
{
    set_value(kXte, "----");
    set_value(kVmg, "VMG ----");
    set_value(kTtg, "TTG --:--");
    set_value(kEta, "ETA --:--");
    set_value(kEnd, "END ----");
    show_bar(false, 0.0);
}

void nav_start()
{
    if (!nav.shell) build();
    nav.active = 0;
    nav.label_pending = true;
    nav.alarm_raised = false;
    nav.leg_from_known = NavigationFixValid(gps_fix);
    nav.leg_from = {gps_fix.lat, gps_fix.lon};
    if (route_count(route_state.current) == 0) {
        // Nothing to approach: the route is done before it starts.
        arrive();
        return;
    }
    SetMode(MODE_NAVIGATE, 0);
    set_value(kWpt, " 1");
    set_value(kCts, "----");
    set_value(kCog, "----");
    set_value(kDst, "----");
    clear_figures();
    XmTabSetCurrent(nav.tab, nav.page, True);
    XtManageChild(nav.board);
    XtPopup(nav.shell, XtGrabNone);
    // The tab asked for the size its page needs when it was realized; the dialog's layout
    // gives it its own size once.
    if (!nav.tab_sized) {
        XtVaSetValues(nav.tab, XmNx, 0, XmNy, 0, XmNwidth, 320, XmNheight, 220, nullptr);
        nav.tab_sized = true;
    }
}

void nav_update()
{
    if (!NavigationFixValid(gps_fix) || !ModeActive(MODE_NAVIGATE)) return;
    const unsigned wanted = kGpsChangedUnits | kGpsChangedLatitude | kGpsChangedLongitude;
    if (!(gps_display.changed & wanted) && !nav.label_pending) return;
    const Waypoint *wp = route_waypoint(nav.active);
    if (!wp) {
        // The route lost its waypoints under way (cleared elsewhere): nothing left to reach.
        arrive();
        return;
    }
    if (nav.label_pending) {
        set_value(kWpt, NavWaypointLabel(wp->name, nav.active).c_str());
        nav.label_pending = false;
    }
    set_value(kCog, NavCourseText(gps_display.heading).c_str());
    const NavPosition boat{gps_fix.lat, gps_fix.lon};
    if (!nav.leg_from_known) {
        nav.leg_from = boat;
        nav.leg_from_known = true;
    }
    const NavPosition to{wp->latitude, wp->longitude};
    const double cog = gps_display.heading_known ? gps_display.heading : 0.0;
    const double sog = gps_display.heading_known ? gps_fix.speed * kKnotMetresPerSecond : 0.0;
    const NavFigures f = nav_figures(boat, sog, cog, nav.leg_from, to,
                                     route_state.current ? route_length_after(route_state.current->waypoints, nav.active) : 0.0);
    set_value(kDst, NavDistanceText(KmToDisplayDistance(f.distance_m / 1000.0, app.units)).c_str());
    set_value(kCts, NavCourseText(f.bearing).c_str());
    set_value(kXte, xte_text(f.xte_m).c_str());
    show_bar(true, f.xte_m);
    char vmg[64];
    std::snprintf(vmg, sizeof vmg, "VMG %.1f %s", KnotsToDisplaySpeed(f.vmg_mps / kKnotMetresPerSecond, app.units),
                  gps_display.speedUnit);
    set_value(kVmg, vmg);
    set_value(kTtg, ("TTG " + duration_text(f.ttg_s)).c_str());
    set_value(kEta, eta_text(f.ttg_s).c_str());
    set_value(kEnd, ("END " + distance_text(f.route_left_m) + " " + duration_text(f.route_ttg_s)).c_str());
    const double radius = arrival_radius(*wp);
    ActiveLeg leg;
    leg.active = true;
    leg.from = nav.leg_from;
    leg.to = to;
    const Waypoint *before = nav.active > 0 ? route_waypoint(nav.active - 1) : nullptr;
    leg.from_name = before ? before->name : "";
    leg.to_name = wp->name;
    leg.to_number = nav.active + 1;
    leg.boat = boat;
    leg.figures = f;
    leg.radius_m = radius;
    leg.within_radius = f.distance_m <= radius;
    leg.past_perpendicular = f.leg_m > 0 && f.along_m >= f.leg_m;
    SetActiveLeg(leg);
    if (!nav.alarm_raised && nav_waypoint_reached(f, radius)) {
        nav.alarm_raised = true;
        show_alert(NavAlertText(nav.active + 1).c_str());
    }
    if (nav.alarm_raised) Bell();
}

void nav_stop()
{
    ClearActiveLeg();
    if (!ModeActive(MODE_NAVIGATE)) return;
    SetMode(MODE_NAVIGATE, 1);
    nav.alarm_raised = false;
    if (nav.alert) XtUnmanageChild(nav.alert);
    if (nav.shell) XtPopdown(nav.shell);
}

void nav_next()
{
    if (const Waypoint *reached = route_waypoint(nav.active)) {
        nav.leg_from = {reached->latitude, reached->longitude};
        nav.leg_from_known = true;
    }
    ++nav.active;
    nav.alarm_raised = false;
    if (route_waypoint(nav.active)) {
        nav.label_pending = true;
        clear_figures();
        return;
    }
    arrive();
}

namespace {
// Back to the waypoint before; on the first one the leg starts again where the boat is.
void nav_back()
{
    if (!ModeActive(MODE_NAVIGATE)) return;
    if (nav.alert) XtUnmanageChild(nav.alert);
    nav.alarm_raised = false;
    if (nav.active > 0) --nav.active;
    const Waypoint *before = nav.active > 0 ? route_waypoint(nav.active - 1) : nullptr;
    nav.leg_from_known = before != nullptr;
    if (before) nav.leg_from = {before->latitude, before->longitude};
    nav.label_pending = true;
    clear_figures();
}
}  // namespace
