// The dialog is modeless so that the map under it takes the picks; each pick asks for its
// position through the (modal) Locate dialog. The picked points live in the calibration
// state and stay there when the dialog is cancelled; only OK turns them into a calibration.
#include "raster/calibrate_dialog.h"

#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/help_link.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "geo/locate_dialog.h"
#include "mapview/current_map.h"
#include "raster/calibration_file.h"
#include "mapview/georef_view.h"
#include "mapview/map_driver.h"
#include "mapview/map_input.h"
#include "mapview/overlays.h"
#include "mapview/pointer_owners.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>

namespace {

constexpr char kVectorText[] = "Vector maps do not need to be calibrated!\n";
constexpr char kInvalidText[] =
    "The coordinates you entered are invalid!\n  Please read the help information and\n"
    "           try again.\n";

struct CalibrateDialogState {
    Widget shell = nullptr, bul = nullptr, t1 = nullptr, t2 = nullptr;
    int point = 0;    // 0 point 1, 1 point 2
    int result = 0;   // 0 while open, 1 OK, 2 Cancel
    bool open = false;
};
CalibrateDialogState dlg;

void result_cb(Widget, XtPointer client, XtPointer)
{
    dlg.result = static_cast<int>(reinterpret_cast<intptr_t>(client));
}

void help_cb(Widget, XtPointer, XtPointer) { show_help("calibratemaps.html"); }

// A point toggle: set, it clears the other one and picks its point; cleared, picking stops.
void toggle_cb(Widget, XtPointer client, XtPointer call)
{
    const int index = static_cast<int>(reinterpret_cast<intptr_t>(client));
    if (static_cast<XmToggleButtonCallbackStruct *>(call)->set) {
        XmToggleButtonSetState(index == 0 ? dlg.t2 : dlg.t1, False, False);
        dlg.point = index;
        SetMode(MODE_CALIBRATE, 0);
    } else {
        SetMode(MODE_CALIBRATE, 1);
    }
}

Widget toggle(const char *name, const char *text, int y, int index)
{
    XmString s = XmStringCreateLocalized(const_cast<char *>(text));
    Widget w = XtVaCreateManagedWidget(name, xmToggleButtonWidgetClass, dlg.bul, XmNx, 40, XmNy, y,
                                       XmNlabelString, s, XmNindicatorType, XmONE_OF_MANY,
                                       nullptr);
    XmStringFree(s);
    XtAddCallback(w, XmNvalueChangedCallback, toggle_cb, reinterpret_cast<XtPointer>(intptr_t(index)));
    return w;
}

Widget button(const char *name, int y)
{
    return XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, dlg.bul, XmNx, 200, XmNy, y,
                                   XmNwidth, 60, nullptr);
}

void build()
{
    dlg.shell = XtVaCreatePopupShell("latlon", xmDialogShellWidgetClass, app.toplevel, XmNwidth,
                                     290, XmNheight, 130, XmNminWidth, 290, XmNmaxWidth, 290,
                                     XmNminHeight, 130, XmNmaxHeight, 130, XmNdeleteResponse,
                                     XmDO_NOTHING, nullptr);
    Atom wm_delete = XmInternAtom(XtDisplay(dlg.shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(dlg.shell, wm_delete, result_cb, reinterpret_cast<XtPointer>(2));
    dlg.bul = XtVaCreateWidget("bul", xmBulletinBoardWidgetClass, dlg.shell, XmNwidth, 290,
                               XmNheight, 130, XmNresizePolicy, XmRESIZE_NONE, XmNnoResize, True,
                               XmNautoUnmanage, False, nullptr);
    dlg.t1 = toggle("t1", " Select Point #1", 33, 0);
    dlg.t2 = toggle("t2", " Select Point #2", 68, 1);
    Widget ok = button("OK", 33);
    XtAddCallback(ok, XmNactivateCallback, result_cb, reinterpret_cast<XtPointer>(1));
    Widget cancel = button("Cancel", 68);
    XtAddCallback(cancel, XmNactivateCallback, result_cb, reinterpret_cast<XtPointer>(2));
    Widget help = button("Help", 103);
    XtAddCallback(help, XmNactivateCallback, help_cb, nullptr);
}

// OK: the two points become the linear calibration and, for maps with a description file,
// are written into it. A chart's description is its panel, so a chart keeps the new points
// for this run only (as the fallback of its REF fit).
void apply_calibration()
{
    LinearCalibration &cal = georef.cal;
    if (!calibration_position_valid(cal.lat1, cal.lon1) ||
        !calibration_position_valid(cal.lat2, cal.lon2) || !linear_calibrate(cal)) {
        error(kInvalidText, 0);
        return;
    }
    RedrawOverlay(kOverlayScaleBar);
    if (CurrentMapDriver().calibration_in_description) write_calibration(curmap);
}

}  // namespace

void write_calibration(const CurrentMap &map)
{
    const std::string path = app.mapdir + "/" + map.file;
    MapDescription d;
    d.title = map.title;
    d.line2 = map.line2;
    d.line3 = map.line3;
    d.line6 = map.line6;
    if (!write_calibration_file(path, d, georef.cal)) {
        const int err = errno;
        std::fprintf(stderr, "could not open %s\n", path.c_str());
        // Standard error alone goes unseen: the user's points would be lost at the next map.
        const std::string text = "Can't save the calibration in\n" + path +
                                 "!\nIt holds until another map is opened.";
        error(text.c_str(), err);
    }
}

void calibrate_map_dialog()
{
    if (!CurrentMapDriver().can_calibrate) {
        error(kVectorText, 0);
        return;
    }
    if (dlg.open || !app.toplevel) {
        Bell();
        return;
    }
    if (!dlg.shell) build();
    // Points picked on one map must never be written into another one's description.
    const std::string map_file = curmap.file;
    const int16_t map_type = app.map_type;

    XmToggleButtonSetState(dlg.t1, False, False);
    XmToggleButtonSetState(dlg.t2, False, False);
    XtVaSetValues(dlg.shell, XmNtitle, "Calibrate Map", nullptr);
    dlg.open = true;
    dlg.result = 0;
    XtManageChild(dlg.bul);
    while (dlg.result == 0)
        XtAppProcessEvent(app.app_context, XtIMAll);
    SetMode(MODE_CALIBRATE, 1);
    XtUnmanageChild(dlg.bul);
    dlg.open = false;

    if (dlg.result == 1) {
        if (curmap.file != map_file || app.map_type != map_type)
            Bell();
        else
            apply_calibration();
    }
    XFlush(XtDisplay(dlg.shell));
}

void calibration_pick_point(int x, int y)
{
    LinearCalibration &cal = georef.cal;
    const bool first = dlg.point == 0;
    const char *title = first ? "Enter Lat/Lon for Point 1" : "Enter Lat/Lon for Point 2";
    if (LocateDialog(title, first ? cal.lat1 : cal.lat2, first ? cal.lon1 : cal.lon2) != 1)
        return;
    const MapPixel p = view_map_pixel(x, y);
    if (first) {
        cal.x1 = p.x, cal.y1 = p.y;
        cal.lat1 = LocatedLatitude(), cal.lon1 = LocatedLongitude();
    } else {
        cal.x2 = p.x, cal.y2 = p.y;
        cal.lat2 = LocatedLatitude(), cal.lon2 = LocatedLongitude();
    }
}

namespace {
void calibrate_cmd(Widget, XtPointer) { calibrate_map_dialog(); }
}  // namespace

ZARN_REGISTRATION(calibration_registration)
{
    RegisterCommand(CMD_CALIBRATE_MAP, calibrate_cmd);
    PointerOwner picks;
    picks.release = calibration_pick_point;
    SetPointerOwner(MODE_CALIBRATE, picks);
}
