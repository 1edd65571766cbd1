// The Locate dialog is built on first use and kept, so a second Locate shows the previous
// entries again; it is modal, so no map click can reach the calibration pick while it is up.
#include "geo/locate_dialog.h"
#include "geo/readout_datum.h"

#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/help_link.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "geo/distance.h"
#include "geo/locate.h"
#include "geo/readout.h"
#include "mapview/mapview.h"
#include "mapview/georef_view.h"
#include "mapview/map_driver.h"
#include "mapview/map_input.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/Label.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdint>

namespace {

constexpr char kNotOnMapText[] = "This position is not on\nthe current map!\n";

struct LocateDialogState {
    Widget shell = nullptr, bul = nullptr;
    Widget l0 = nullptr, l1 = nullptr, l2 = nullptr, l3 = nullptr;
    Widget t1 = nullptr, t2 = nullptr, t3 = nullptr;
    int result = 0;      // 0 while open, 1 OK, 2 Cancel
    bool open = false;
    double lat = 0, lon = 0;   // the last result
};
LocateDialogState dlg;

// The located position, remembered for the cross-hair after every repaint.
struct LocatedPosition {
    double lat = 0, lon = 0;
    int shown = 0;   // locatedShown: set once a position was located
};
LocatedPosition located;

void result_cb(Widget, XtPointer client, XtPointer)
{
    dlg.result = static_cast<int>(reinterpret_cast<intptr_t>(client));
}

void help_cb(Widget, XtPointer, XtPointer) { show_help("loc_ll.html"); }

void set_label(Widget w, const char *text)
{
    XmString s = XmStringCreateLocalized(const_cast<char *>(text));
    XtVaSetValues(w, XmNlabelString, s, nullptr);
    XmStringFree(s);
}

Widget label(const char *name, int x, int y)
{
    return XtVaCreateManagedWidget(name, xmLabelWidgetClass, dlg.bul, XmNx, x, XmNy, y,
                                   nullptr);
}

Widget field(const char *name, int y)
{
    Widget w = XtVaCreateManagedWidget(name, xmTextFieldWidgetClass, dlg.bul, XmNx, 95, XmNy, y,
                                       XmNwidth, 100, nullptr);
    // Return in a field confirms, as the OK button does.
    XtAddCallback(w, XmNactivateCallback, result_cb, reinterpret_cast<XtPointer>(1));
    return w;
}

Widget button(const char *name, int y, int result)
{
    Widget w = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, dlg.bul, XmNx, 215, XmNy,
                                       y, XmNwidth, 60, nullptr);
    if (result)
        XtAddCallback(w, XmNactivateCallback, result_cb, reinterpret_cast<XtPointer>(intptr_t(result)));
    return w;
}

void build()
{
    dlg.shell = XtVaCreatePopupShell("latlon", xmDialogShellWidgetClass, app.toplevel,
                                     XmNdeleteResponse, XmDO_NOTHING, XmNallowShellResize, True,
                                     nullptr);
    Atom wm_delete = XmInternAtom(XtDisplay(dlg.shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(dlg.shell, wm_delete, result_cb, reinterpret_cast<XtPointer>(2));
    dlg.bul = XtVaCreateWidget("bul", xmBulletinBoardWidgetClass, dlg.shell, XmNwidth, 290,
                               XmNheight, 140, XmNresizePolicy, XmRESIZE_NONE, XmNnoResize, True,
                               XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL, XmNautoUnmanage,
                               False, nullptr);
    dlg.l0 = label("l0", 10, 5);
    dlg.l1 = label("l1", 10, 38);
    dlg.t1 = field("t1", 33);
    dlg.l2 = label("l2", 10, 73);
    dlg.t2 = field("t2", 68);
    dlg.l3 = label("l3", 10, 108);
    dlg.t3 = field("t3", 103);
    Widget ok = button("OK", 33, 1);
    button("Cancel", 68, 2);
    Widget help = button("Help", 103, 0);
    XtAddCallback(help, XmNactivateCallback, help_cb, nullptr);
    XtVaSetValues(dlg.bul, XmNdefaultButton, ok, nullptr);
}

}  // namespace

void UpdatePositionReadout()
{
    if (!app.text_1) return;
    ReadoutText text;
    if (!map_calibrated()) {
        const MapPixel p = view_map_pixel(pointer.pointer_x, pointer.pointer_y);
        text = PixelReadout(p.x, p.y);
    } else {
        double lat = 0, lon = 0;
        screen_to_latlon(pointer.pointer_x, pointer.pointer_y, &lat, &lon);
        if (MeasurementRunning()) {
            const MeasureTextBuf m = MeasureText(pointer.press_x, pointer.press_y, pointer.pointer_x,
                                                 pointer.pointer_y, app.units, screen_to_latlon);
            text = PositionReadout(ReadoutGrid(), app.coord_format, lat, lon, m.c_str());
        } else {
            text = PositionReadout(ReadoutGrid(), app.coord_format, lat, lon, nullptr);
        }
    }
    XmTextFieldSetString(app.text_1, text.text);
}

int LocateDialog(const char *title, double lat, double lon)
{
    // The dialog is modal, so a second request can only come from inside its own loop.
    if (dlg.open || !app.toplevel) {
        Bell();
        return 2;
    }
    if (!dlg.shell) build();
    const CoordFormat form = app.coord_format;
    const DatumGrid grid = ReadoutGrid();
    const bool utm = form == kCoordUtm;
    set_label(dlg.l0, LocatePrompt(form).c_str());
    set_label(dlg.l1, LocateFirstLabel(form));
    set_label(dlg.l2, LocateSecondLabel(form));
    set_label(dlg.l3, "Zone:");
    if (utm) {
        XtManageChild(dlg.l3);
        XtManageChild(dlg.t3);
    } else {
        XtUnmanageChild(dlg.l3);
        XtUnmanageChild(dlg.t3);
    }
    if (lat != 0 || lon != 0) {
        const LocateFields f = LocateFieldTexts(grid, form, lat, lon);
        XmTextFieldSetString(dlg.t1, const_cast<char *>(f.first.c_str()));
        XmTextFieldSetString(dlg.t2, const_cast<char *>(f.second.c_str()));
        if (utm) XmTextFieldSetString(dlg.t3, const_cast<char *>(f.zone.c_str()));
    }
    XtVaSetValues(dlg.shell, XmNtitle, title, nullptr);

    dlg.open = true;
    XtManageChild(dlg.bul);
    // A position that cannot be read is refused with a word; the dialog stays, with the text.
    for (;;) {
        dlg.result = 0;
        while (dlg.result == 0)
            XtAppProcessEvent(app.app_context, XtIMAll);
        if (dlg.result != 1) break;
        char *t1 = XmTextFieldGetString(dlg.t1);
        char *t2 = XmTextFieldGetString(dlg.t2);
        char *t3 = XmTextFieldGetString(dlg.t3);
        const bool read = LocateParse(grid, form, t1, t2, t3, &dlg.lat, &dlg.lon);
        XtFree(t1);
        XtFree(t2);
        XtFree(t3);
        if (read) break;
        error("This is no position the viewer can read.\nA latitude up to 90, a longitude up to 180, as shown.", 0);
    }
    XtUnmanageChild(dlg.bul);
    dlg.open = false;
    XFlush(XtDisplay(dlg.shell));
    return dlg.result;
}

double LocatedLatitude() { return dlg.lat; }
double LocatedLongitude() { return dlg.lon; }

void LocatePosition()
{
    // Without a calibration there is no position to find on the map.
    if (!map_calibrated()) {
        Bell();
        return;
    }
    const CoordFormat form = app.coord_format;
    if (LocateDialog(LocateTitle(form), 0, 0) != 1) return;
    located.lat = dlg.lat;
    located.lon = dlg.lon;
    located.shown = 1;

    int16_t x = 0, y = 0;
    latlon_to_screen(located.lat, located.lon, &x, &y);
    // A view that stays where it is still shows the cross-hair of an earlier position.
    if (!MapViewCenterOn(x, y)) MapViewRefresh(0);
    latlon_to_screen(located.lat, located.lon, &x, &y);
    if (LocateOffView(!CurrentMapDriver().origin_view, x, y, app.view_width, app.view_height)) {
        error(kNotOnMapText, 0);
        return;
    }
    DrawCrossHair(x, y);
}

void RedrawLocateMark()
{
    if (!located.shown || !map_calibrated()) return;
    int16_t x = 0, y = 0;
    latlon_to_screen(located.lat, located.lon, &x, &y);
    if (LocateOffView(!CurrentMapDriver().origin_view, x, y, app.view_width, app.view_height)) return;
    DrawCrossHair(x, y);
}
