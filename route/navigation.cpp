// Navigation along the current route: the "Navigate" dialog with its readings, updated by the
// heartbeat, and the proximity alert that steps to the next waypoint. Distances and courses
// are WGS 84 geodesics, so the 150 m threshold is 150 m on the ground.
#include "route/routes.h"

#include "geo/distance.h"
#include "geo/geodesic.h"
#include "gps/gps_display.h"
#include "route/nav_text.h"
#include "route/route_model.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/colours.h"
#include "shell/help_link.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "widgets/tab.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/MessageB.h>
#include <Xm/PushB.h>

#include <cstring>
#include <string>

namespace {

constexpr double kProximityKm = 0.15;

struct Navigation {
    int active = 0;
    bool label_pending = false;
    bool alarm_raised = false;
    Widget shell = nullptr, board = nullptr, tab = nullptr, page = nullptr;
    Widget wpt = nullptr, cts = nullptr, cog = nullptr, dst = nullptr, unit = nullptr;
    Widget ok = nullptr, cancel = nullptr, help = nullptr;
    Widget alert = nullptr;
    bool tab_sized = false;
    // What each value label shows, so a beat that changes nothing costs no X request.
    std::string shown[4];
};
Navigation nav;

enum { kWpt, kCts, kCog, kDst };

void set_value(int which, const char *text)
{
    Widget w[] = {nav.wpt, nav.cts, nav.cog, nav.dst};
    if (nav.shown[which] == text) return;
    nav.shown[which] = text;
    XmString s = XmStringCreate(const_cast<char *>(text), const_cast<char *>("BigFont"));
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
    framed_board(nav.page, "fr2", "w2", 180, 10, 110, 70);
    framed_board(nav.page, "fr3", "w3", 180, 90, 110, 92);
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

void nav_start()
{
    if (!nav.shell) build();
    nav.active = 0;
    nav.label_pending = true;
    nav.alarm_raised = false;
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
    const GeodesicLeg leg = GeodesicInverse(gps_fix.lat, gps_fix.lon, wp->latitude, wp->longitude);
    const double km = leg.metres / 1000.0;
    set_value(kDst, NavDistanceText(KmToDisplayDistance(km, app.units)).c_str());
    set_value(kCts, NavCourseText(leg.course).c_str());
    if (!nav.alarm_raised && km < kProximityKm) {
        nav.alarm_raised = true;
        show_alert(NavAlertText(nav.active + 1).c_str());
    }
    if (nav.alarm_raised) Bell();
}

void nav_stop()
{
    if (!ModeActive(MODE_NAVIGATE)) return;
    SetMode(MODE_NAVIGATE, 1);
    nav.alarm_raised = false;
    if (nav.alert) XtUnmanageChild(nav.alert);
    if (nav.shell) XtPopdown(nav.shell);
}

void nav_next()
{
    ++nav.active;
    nav.alarm_raised = false;
    if (route_waypoint(nav.active)) {
        nav.label_pending = true;
        return;
    }
    arrive();
}
