#include "app/preferences_dialog.h"
#include "geo/readout_datum.h"

#include "app/preference_values.h"
#include "geo/datum.h"
#include "profile/profile.h"
#include "shell/app_state.h"
#include "shell/colours.h"
#include "shell/commands.h"
#include "shell/help_link.h"
#include "shell/lifecycle.h"
#include "shell/preference_pages.h"
#include "widgets/my_combo_box.h"
#include "widgets/tab.h"
#include "shell/profile_save.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>
#include <Xm/ToggleB.h>

#include <cstdint>
#include <string>

namespace {

struct PreferencesDialog {
    Widget shell = nullptr, tab = nullptr;
    Widget display = nullptr, printing = nullptr;
    Widget print_command = nullptr, file_name = nullptr;
    Widget host = nullptr, port = nullptr, timeout = nullptr, proximity = nullptr;
    PreferenceValues pending;   // the radio boxes, toggles and lists write here at once
} dlg;

XmString label_text(const char *text)
{
    return XmStringCreateLocalized(const_cast<char *>(text));
}

Widget label(Widget parent, const char *text, Position x, Position y)
{
    XmString s = label_text(text);
    Widget w = XtVaCreateManagedWidget(text, xmLabelWidgetClass, parent, XmNlabelString, s, XmNx,
                                       x, XmNy, y, nullptr);
    XmStringFree(s);
    return w;
}

Widget text_field(Widget parent, const char *name, Position x, Position y, Dimension width,
                  const std::string &value)
{
    Widget w = XtVaCreateManagedWidget(
        name, xmTextFieldWidgetClass, parent, XmNx, x, XmNy, y, XmNwidth, width,
        XmNhighlightThickness, 0, XmNbackground,
        LookupColorPixel(parent, app.res.nicecol ? "white" : "Snow"), nullptr);
    XmTextFieldSetString(w, const_cast<char *>(value.c_str()));
    XmTextFieldSetInsertionPosition(w, static_cast<XmTextPosition>(value.size()));
    return w;
}

std::string field_text(Widget w)
{
    char *t = XmTextFieldGetString(w);
    std::string s = t ? t : "";
    XtFree(t);
    return s;
}

// A radio box of `count` toggles; the chosen toggle's index goes to *target at once, and
// `changed` (when given) runs after it.
struct RadioChoice {
    int *target;
    int index;
    void (*changed)();
};

void radio_cb(Widget, XtPointer client, XtPointer call)
{
    if (!static_cast<XmToggleButtonCallbackStruct *>(call)->set)
        return;
    auto *c = static_cast<RadioChoice *>(client);
    *c->target = c->index;
    if (c->changed)
        c->changed();
}

Widget radio_box(Widget parent, const char *name, const char *const *labels, int count,
                 int selected, int *target, bool horizontal, void (*changed)() = nullptr)
{
    Widget box = XmCreateRadioBox(parent, const_cast<char *>(name), nullptr, 0);
    XtVaSetValues(box, XmNorientation, horizontal ? XmHORIZONTAL : XmVERTICAL, XmNspacing, 0,
                  nullptr);
    for (int i = 0; i < count; ++i) {
        XmString s = label_text(labels[i]);
        Widget t = XtVaCreateManagedWidget(labels[i], xmToggleButtonWidgetClass, box,
                                           XmNlabelString, s, XmNset, i == selected ? True : False,
                                           XmNhighlightThickness, 0, nullptr);
        XmStringFree(s);
        // Lives as long as the dialog, which is never destroyed.
        XtAddCallback(t, XmNvalueChangedCallback, radio_cb, new RadioChoice{target, i, changed});
    }
    XtManageChild(box);
    return box;
}

void bool_cb(Widget, XtPointer client, XtPointer call)
{
    *static_cast<bool *>(client) = static_cast<XmToggleButtonCallbackStruct *>(call)->set;
}

Widget check_toggle(Widget parent, const char *text, bool state, bool *target)
{
    XmString s = label_text(text);
    Widget t = XtVaCreateManagedWidget("bn", xmToggleButtonWidgetClass, parent, XmNlabelString, s,
                                       XmNset, state ? True : False, XmNselectColor,
                                       LookupColorPixel(parent, "red"), XmNhighlightThickness, 0,
                                       nullptr);
    XmStringFree(s);
    XtAddCallback(t, XmNvalueChangedCallback, bool_cb, target);
    return t;
}

Widget framed(Widget page, const char *name, const char *title, Position x, Position y,
              Dimension w, Dimension h)
{
    Widget f = XtVaCreateManagedWidget(name, xmFrameWidgetClass, page, XmNx, x, XmNy, y, XmNwidth,
                                       w, XmNheight, h, nullptr);
    XmString s = label_text(title);
    XtVaCreateManagedWidget("title", xmLabelWidgetClass, f, XmNlabelString, s, XmNchildType,
                            XmFRAME_TITLE_CHILD, nullptr);
    XmStringFree(s);
    return f;
}

// Only the field the destination uses can be edited.
void destination_changed()
{
    const bool printer = dlg.pending.print_destination == 0;
    XtSetSensitive(dlg.print_command, printer ? True : False);
    XtSetSensitive(dlg.file_name, printer ? False : True);
}

void list_cb(Widget, int index, XtPointer data)
{
    *static_cast<int *>(data) = index;
}

Widget ellipsoid_list = nullptr;

// A datum comes with its own ellipsoid.
void datum_cb(Widget, int index, XtPointer)
{
    dlg.pending.datum = index;
    dlg.pending.ellipsoid = DatumEllipsoid(index);
    MyComboBoxSelect(ellipsoid_list, dlg.pending.ellipsoid);
}

Widget choice_list(Widget page, const char *name, Position x, Position y, Dimension width,
                   const char *const *items, int count, int selected, int *target)
{
    Widget c = MyComboBoxCreate(page, name, x, y, width);
    MyComboBoxAddItems(c, items, count);
    MyComboBoxSelect(c, selected);
    MyComboBoxSetCallback(c, list_cb, target);
    return c;
}

Widget bulletin_page(const char *name)
{
    return XtVaCreateManagedWidget(name, xmBulletinBoardWidgetClass, dlg.tab, XmNmarginWidth, 0,
                                   XmNmarginHeight, 0, nullptr);
}

void build_display_page()
{
    PreferenceValues &p = dlg.pending;
    dlg.display = XtVaCreateManagedWidget("Display", xmDrawingAreaWidgetClass, dlg.tab,
                                          XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    static const char *const formats[] = {" ddd\xB0mm'ss.s\"", " ddd\xB0mm.mmm'", " ddd.ddddd\xB0",
                                          " UTM"};
    radio_box(framed(dlg.display, "fr1", "Coordinates", 0, 10, 150, 120), "format", formats, 4,
              p.coord_format, &p.coord_format, false);
    static const char *const times[] = {" UTC", " Local Time"};
    static int time_choice = 0;
    time_choice = p.useutc ? 0 : 1;
    radio_box(framed(dlg.display, "fr2", "Date/Time", 180, 10, 110, 70), "time", times, 2,
              time_choice, &time_choice, false, [] { dlg.pending.useutc = time_choice == 0; });
    static const char *const units[] = {" Statute", " Metric", " Nautical"};
    static int unit_choice = 0;
    unit_choice = p.units - 1;
    radio_box(framed(dlg.display, "fr3", "Units", 180, 90, 110, 94), "units", units, 3,
              unit_choice, &unit_choice, false, [] { dlg.pending.units = unit_choice + 1; });
    Widget nice = check_toggle(dlg.display, " Be nice to color map", p.nicecol, &p.nicecol);
    XtVaSetValues(nice, XmNx, 0, XmNy, 150, nullptr);
}

void build_printing_page()
{
    PreferenceValues &p = dlg.pending;
    dlg.printing = bulletin_page("Printing");
    label(dlg.printing, "Printing:", 40, 15);
    label(dlg.printing, "Print Command:", 10, 45);
    label(dlg.printing, "File Name:", 34, 75);
    label(dlg.printing, "Orientation:", 22, 110);
    label(dlg.printing, "Paper Size:", 28, 140);
    static const char *const destinations[] = {"Printer", "File"};
    XtVaSetValues(radio_box(dlg.printing, "destination", destinations, 2, p.print_destination,
                            &p.print_destination, true, destination_changed),
                  XmNx, 110, XmNy, 13, nullptr);
    static const char *const orientations[] = {"Portrait", "Landscape"};
    XtVaSetValues(radio_box(dlg.printing, "orientation", orientations, 2, p.print_orientation,
                            &p.print_orientation, true),
                  XmNx, 110, XmNy, 108, nullptr);
    static const char *const papers[] = {"Letter", "Legal", "DIN A4"};
    XtVaSetValues(radio_box(dlg.printing, "paper", papers, 3, p.paper_size, &p.paper_size, true),
                  XmNx, 110, XmNy, 138, nullptr);
    dlg.print_command = text_field(dlg.printing, "pc", 110, 41, 190, p.print_command);
    dlg.file_name = text_field(dlg.printing, "fn", 110, 71, 140, p.file_name);
    Widget handler = check_toggle(dlg.printing, " Include error handler", p.pdebug, &p.pdebug);
    XtVaSetValues(handler, XmNx, 110, XmNy, 170, nullptr);
    destination_changed();
}

void build_gps_page()
{
    PreferenceValues &p = dlg.pending;
    Widget page = bulletin_page("GPS");
    label(page, "Server:", 10, 25);
    label(page, "Port:", 10, 60);
    label(page, "Timeout:", 128, 60);
    label(page, "seconds.", 215, 60);
    dlg.host = text_field(page, "t1", 65, 20, 200, p.host);
    dlg.port = text_field(page, "t2", 65, 55, 50, p.port);
    dlg.timeout = text_field(page, "t3", 183, 55, 27, p.timeout);
}

void build_map_page()
{
    PreferenceValues &p = dlg.pending;
    Widget page = bulletin_page("Map Settings");
    label(page, "Map Datum:", 10, 15);
    label(page, "Ellipsoid:", 10, 45);
    static const char *datum_names[kDatumCount];
    for (int i = 0; i < kDatumCount; ++i)
        datum_names[i] = kDatums[i].name;
    static const char *ellipsoid_names[kEllipsoidCount];
    for (int i = 0; i < kEllipsoidCount; ++i)
        ellipsoid_names[i] = kEllipsoids[i].name;
    Widget datum = MyComboBoxCreate(page, "datum", 100, 10, 180);
    MyComboBoxAddItems(datum, datum_names, kDatumCount);
    MyComboBoxSelect(datum, p.datum);
    MyComboBoxSetCallback(datum, datum_cb, nullptr);
    ellipsoid_list = choice_list(page, "ellips", 100, 40, 180, ellipsoid_names, kEllipsoidCount,
                                 p.ellipsoid, &p.ellipsoid);
}

void build_routes_page()
{
    PreferenceValues &p = dlg.pending;
    Widget page = bulletin_page("Routes");
    label(page, "Proximity Alarm:", 10, 25);
    dlg.proximity = text_field(page, "t1", 115, 20, 50, p.proximity);
    choice_list(page, "unit", 170, 21, 70, kProximityUnitNames, 6, p.proximity_units,
                &p.proximity_units);
    label(page, "Default action:", 10, 60);
    choice_list(page, "action", 115, 55, 190, kAlarmActionNames, 8, p.alarm_action,
                &p.alarm_action);
    label(page, "Route color:", 10, 95);
    choice_list(page, "color", 115, 91, 100, kRouteColourNames, 6, p.route_colour,
                &p.route_colour);
}

void ok_cb(Widget, XtPointer, XtPointer)
{
    PreferenceValues &p = dlg.pending;
    p.print_command = field_text(dlg.print_command);
    p.file_name = field_text(dlg.file_name);
    p.host = field_text(dlg.host);
    p.port = field_text(dlg.port);
    p.proximity = field_text(dlg.proximity);
    app.coord_format = p.coord_format;
    app.res.nicecol = p.nicecol ? True : False;
    app.res.useutc = p.useutc ? True : False;
    app.res.pdebug = p.pdebug ? True : False;
    app.units = p.units;
    readout_datum.datum = p.datum;
    readout_datum.ellipsoid = p.ellipsoid;
    const char *path = app.profile_path.c_str();
    WritePreferenceValues(p, path);
    for (const PreferencePage &page : RegisteredPreferencePages())
        if (page.ok) page.ok();
    XtPopdown(dlg.shell);
    SaveProfile();
}

void PreferencesCancel(Widget, XtPointer, XtPointer)
{
    XtPopdown(dlg.shell);
}

void help_cb(Widget, XtPointer, XtPointer)
{
    show_help("preferences.html");
}

Widget push_button(Widget parent, const char *name, Position x, XtCallbackProc cb)
{
    Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, parent, XmNx, x, XmNy, 245,
                                       XmNwidth, 60, XmNrecomputeSize, False, nullptr);
    XtAddCallback(b, XmNactivateCallback, cb, nullptr);
    return b;
}

Widget shell_of(Widget w)
{
    while (w && !XtIsShell(w))
        w = XtParent(w);
    return w ? w : app.toplevel;
}

void build(Widget invoker)
{
    dlg.pending = ReadPreferenceValues(app.profile_path.c_str(), app.coord_format, app.units,
                                       app.res.nicecol, app.res.useutc, app.res.pdebug);
    dlg.shell = XtVaCreatePopupShell("selectdialog", xmDialogShellWidgetClass, shell_of(invoker),
                                     XmNtitle, "Preferences", XmNwidth, 340, XmNheight, 270,
                                     XmNminWidth, 340, XmNmaxWidth, 340, XmNminHeight, 270,
                                     XmNmaxHeight, 270, XmNdeleteResponse, XmUNMAP, nullptr);
    Widget board = XtVaCreateWidget("dialog", xmBulletinBoardWidgetClass, dlg.shell,
                                    XmNforeground, LookupColorPixel(dlg.shell, "black"),
                                    XmNmarginWidth, 2, XmNmarginHeight, 2, XmNwidth, 340,
                                    XmNheight, 270, XmNnoResize, True,
                                    // Help keeps the dialog up; OK and Cancel pop it down.
                                    XmNautoUnmanage, False, nullptr);
    XtAddCallback(board, XmNunmapCallback, PreferencesCancel, nullptr);
    dlg.tab = XmCreateTab(board, "Tab", nullptr, 0);
    XtVaSetValues(dlg.tab, XmNx, 0, XmNy, 0, XmNwidth, 336, XmNheight, 238, nullptr);
    build_display_page();
    build_printing_page();
    build_gps_page();
    build_map_page();
    build_routes_page();
    for (const PreferencePage &page : RegisteredPreferencePages())
        page.build(bulletin_page(page.title));
    XtManageChild(dlg.tab);
    push_button(board, "OK", 40, ok_cb);
    push_button(board, "Cancel", 140, PreferencesCancel);
    push_button(board, "Help", 240, help_cb);
    XtManageChild(board);
}

void preferences_cmd(Widget w, XtPointer) { ShowPreferences(w); }
void printer_setup_cmd(Widget, XtPointer) { ShowPrinterSetup(); }

}  // namespace

void ShowPreferences(Widget invoker)
{
    if (!dlg.shell)
        build(invoker);
    XtManageChild(XtParent(dlg.tab));
    XmTabSetCurrent(dlg.tab, dlg.display, False);
    XtPopup(dlg.shell, XtGrabNone);
}

void ShowPrinterSetup()
{
    ShowPreferences(app.toplevel);
    XmTabSetCurrent(dlg.tab, dlg.printing, False);
}

ZARN_REGISTRATION(preferences_registration)
{
    RegisterCommand(CMD_PREFERENCES, preferences_cmd);
    RegisterCommand(CMD_PRINTER_SETUP, printer_setup_cmd);
}
