#include "raster/features_dialog.h"

#include "raster/action_area.h"
#include "raster/map_features.h"
#include "profile/profile.h"
#include "profile/settings.h"
#include "resources/builtin_images.h"
#include "shell/app_state.h"
#include "shell/commands.h"
#include "shell/help_link.h"
#include "shell/lifecycle.h"
#include "shell/profile_save.h"

#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/Frame.h>
#include <Xm/Label.h>
#include <Xm/PanedW.h>
#include <Xm/ToggleB.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct FeaturesDialog {
    Widget shell = nullptr;
    Widget toggles[kMapFeatureCount] = {};
    Widget frames[4] = {}, titles[4] = {};
    Dimension height = 305;   // the dialog's, once its groups are laid out
} dlg;

struct GroupPlace {
    Position label_x, label_y, frame_x, frame_y;
    Dimension frame_height;
    const char *frame, *form;
};
// Roads, Placenames, Water, Other.
const GroupPlace kPlaces[4] = {
    {18, 0, 10, 18, 120, "frame_2", "form_4"},
    {173, 0, 165, 18, 80, "frame_5", "form_1"},
    {18, 138, 10, 146, 100, "frame_6", "form_3"},
    {173, 98, 165, 106, 140, "frame_7", "form_2"},
};

Widget nearest_wm_shell(Widget w)
{
    while (w && !XtIsWMShell(w))
        w = XtParent(w);
    return w ? w : app.toplevel;
}

void destroyed_cb(Widget, XtPointer, XtPointer)
{
    dlg = FeaturesDialog();
}

void ok_cb(Widget, XtPointer, XtPointer)
{
    MapFeatureStates states{};
    for (int i = 0; i < kMapFeatureCount; ++i)
        states[i] = XmToggleButtonGetState(dlg.toggles[i]);
    WriteMapFeatures(states, app.profile_path.c_str());
    SaveProfile();
    XtDestroyWidget(dlg.shell);
}

void cancel_cb(Widget, XtPointer, XtPointer)
{
    XtDestroyWidget(dlg.shell);
}

void help_cb(Widget, XtPointer, XtPointer)
{
    show_help("features.html");
}

// One group: its title label on the board and a framed form of toggle rows.
Widget group(Widget board, int g)
{
    const GroupPlace &p = kPlaces[g];
    Widget frame = XtVaCreateManagedWidget(p.frame, xmFrameWidgetClass, board, XmNx, p.frame_x,
                                           XmNy, p.frame_y, XmNwidth, 150, XmNheight,
                                           p.frame_height, nullptr);
    // Made after its frame, so the title lies above the frame's top edge, not under it.
    XmString s = XmStringCreateLocalized(const_cast<char *>(kMapFeatureGroups[g]));
    dlg.titles[g] = XtVaCreateManagedWidget(kMapFeatureGroups[g], xmLabelWidgetClass, board,
                                            XmNlabelString, s, XmNx, p.label_x, XmNy, p.label_y, nullptr);
    XmStringFree(s);
    dlg.frames[g] = frame;
    return XtVaCreateManagedWidget(p.form, xmFormWidgetClass, frame, nullptr);
}

// The groups stacked in their two columns as tall as their rows make them: each title on
// the free space above its frame, the next group below the last frame. Returns the bottom.
int stack_groups()
{
    int bottom = 0;
    for (int column = 0; column < 2; ++column) {
        int y = 0;
        for (int g = column; g < 4; g += 2) {
            XtWidgetGeometry title{}, frame{};
            XtQueryGeometry(dlg.titles[g], nullptr, &title);
            XtQueryGeometry(dlg.frames[g], nullptr, &frame);
            XtVaSetValues(dlg.titles[g], XmNy, y, nullptr);
            y += title.height + 1;
            XtVaSetValues(dlg.frames[g], XmNy, y, XmNheight, frame.height, nullptr);
            y += frame.height + 4;
        }
        bottom = std::max(bottom, y);
    }
    return bottom;
}

void build(Widget parent, const MapFeatureStates &states)
{
    Position mx = 0, my = 0;
    XtVaGetValues(app.toplevel, XmNx, &mx, XmNy, &my, nullptr);
    const char *path = app.profile_path.c_str();
    const std::string dx = std::to_string(mx + 70), dy = std::to_string(my + 70);
    const Position x = static_cast<Position>(std::atoi(ReadSetting(settings::kLayoutFeaturesX, dx.c_str(), path).c_str()));
    const Position y = static_cast<Position>(std::atoi(ReadSetting(settings::kLayoutFeaturesY, dy.c_str(), path).c_str()));

    dlg.shell = XtVaCreatePopupShell(
        "mapdialog", xmDialogShellWidgetClass, nearest_wm_shell(parent), XmNtitle, "Map Features",
        XmNwidth, 330, XmNheight, 305, XmNminWidth, 330, XmNmaxWidth, 330, XmNminHeight, 305,
        XmNmaxHeight, 305, XmNx, x, XmNy, y, XmNdeleteResponse, XmDESTROY, nullptr);
    XtAddCallback(dlg.shell, XmNdestroyCallback, destroyed_cb, nullptr);
    // A dialog shell takes its child's size, so the fixed size goes on the pane too.
    Widget pane = XtVaCreateWidget("pane", xmPanedWindowWidgetClass, dlg.shell, XmNsashWidth, 1,
                                   XmNsashHeight, 1, XmNwidth, 330, XmNheight, 305, nullptr);
    Widget board = XtVaCreateWidget("mapbul", xmBulletinBoardWidgetClass, pane, XmNmarginWidth, 0,
                                    XmNmarginHeight, 0, nullptr);
    Widget forms[4];
    for (int g = 0; g < 4; ++g)
        forms[g] = group(board, g);
    Widget above[4] = {};
    for (int i = 0; i < kMapFeatureCount; ++i) {
        const MapFeatureRow &row = kMapFeatureRows[i];
        Widget form = forms[row.group];
        const std::string toggle = "toggleButton_" + std::to_string(row.number);
        const std::string sample = "label_" + std::to_string(row.number);
        Arg top[2];
        Cardinal n = 0;
        if (above[row.group]) {
            XtSetArg(top[n], XmNtopAttachment, XmATTACH_WIDGET); ++n;
            XtSetArg(top[n], XmNtopWidget, above[row.group]); ++n;
        } else {
            XtSetArg(top[n], XmNtopAttachment, XmATTACH_FORM); ++n;
        }
        Widget t = XtVaCreateManagedWidget(toggle.c_str(), xmToggleButtonWidgetClass, form,
                                           XmNleftAttachment, XmATTACH_FORM, XmNset,
                                           states[i] ? True : False, nullptr);
        XtSetValues(t, top, n);
        Widget l = XtVaCreateManagedWidget(sample.c_str(), xmLabelWidgetClass, form,
                                           XmNrightAttachment, XmATTACH_FORM, XmNtopAttachment,
                                           XmATTACH_OPPOSITE_WIDGET, XmNtopWidget, t, nullptr);
        if (images.feature[row.image] != None)
            XtVaSetValues(l, XmNlabelType, XmPIXMAP, XmNlabelPixmap, images.feature[row.image],
                          nullptr);
        dlg.toggles[i] = t;
        above[row.group] = t;
    }
    const int bottom = stack_groups();
    XtManageChild(board);
    static const ActionButton buttons[] = {
        {"OK", ok_cb, nullptr}, {"Cancel", cancel_cb, nullptr}, {"Help", help_cb, nullptr}};
    Widget area = action_area(pane, buttons, 3);
    XtWidgetGeometry row{};
    XtQueryGeometry(area, nullptr, &row);
    // The dialog is as tall as its groups and its row of buttons, never less than before.
    dlg.height = static_cast<Dimension>(std::max(305, bottom + 8 + row.height + 6));
    XtVaSetValues(dlg.shell, XmNheight, dlg.height, XmNminHeight, dlg.height, XmNmaxHeight, dlg.height, nullptr);
    XtVaSetValues(pane, XmNheight, dlg.height, nullptr);
    XtManageChild(pane);
}

// The legend window, kept for the whole run once made.
struct LegendWindow {
    Widget shell = nullptr, draw = nullptr;
    GC gc = nullptr;
} legend;

void legend_expose_cb(Widget w, XtPointer, XtPointer)
{
    if (images.legend == None || !XtIsRealized(w))
        return;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    XCopyArea(XtDisplay(w), images.legend, XtWindow(w), legend.gc, 0, 0, width, height, 0, 0);
}

void features_cmd(Widget w, XtPointer) { map_features_dialog(w); }
void legend_cmd(Widget w, XtPointer) { legend_window(w); }

}  // namespace

void map_features_dialog(Widget parent)
{
    if (dlg.shell)
        return;   // only one at a time
    build(parent, ReadMapFeatures(app.profile_path.c_str()));
    XtPopup(dlg.shell, XtGrabNone);
    XtVaSetValues(dlg.shell, XmNwidth, 330, XmNheight, dlg.height, nullptr);
}

void legend_window(Widget)
{
    if (!legend.shell) {
        Position mx = 0, my = 0;
        XtVaGetValues(app.toplevel, XmNx, &mx, XmNy, &my, nullptr);
        // The whole picture at first, and at most: the window is never larger than it.
        int pw = 200, ph = 357;
        if (images.legend != None) {
            Window root = 0;
            int px = 0, py = 0;
            unsigned uw = 0, uh = 0, border = 0, depth = 0;
            if (XGetGeometry(XtDisplay(app.toplevel), images.legend, &root, &px, &py, &uw, &uh, &border, &depth))
                pw = int(uw), ph = int(uh);
        }
        char def[64];
        std::snprintf(def, sizeof def, "%dx%d+%d+%d", pw, ph, mx, my + 50);
        const std::string geometry =
            ReadSetting(settings::kLayoutLegend, def, app.profile_path.c_str());
        int w = pw, h = ph;
        std::sscanf(geometry.c_str(), "%dx%d", &w, &h);
        legend.shell = XtVaCreatePopupShell(
            "legenddialog", xmDialogShellWidgetClass, app.toplevel, XmNtitle, "Legend",
            XmNminWidth, 60, XmNmaxWidth, pw, XmNminHeight, 30, XmNmaxHeight, ph, XmNgeometry,
            XtNewString(geometry.c_str()), XmNdeleteResponse, XmUNMAP, nullptr);
        legend.draw = XtVaCreateWidget("draw", xmDrawingAreaWidgetClass, legend.shell, XmNwidth,
                                       w, XmNheight, h, XmNmarginWidth, 0, XmNmarginHeight, 0,
                                       nullptr);
        XtAddCallback(legend.draw, XmNexposeCallback, legend_expose_cb, nullptr);
        legend.gc = XCreateGC(XtDisplay(app.toplevel), RootWindowOfScreen(XtScreen(app.toplevel)),
                              0, nullptr);
    }
    XtManageChild(legend.draw);
    XtPopup(legend.shell, XtGrabNone);
}

void save_legend_layout()
{
    if (!legend.shell || !XtIsRealized(legend.shell))
        return;
    Position x = 0, y = 0;
    Dimension w = 0, h = 0;
    XtVaGetValues(legend.shell, XmNx, &x, XmNy, &y, XmNwidth, &w, XmNheight, &h, nullptr);
    char text[64];
    std::snprintf(text, sizeof text, "%dx%d+%d+%d", w, h, x, y);
    WriteSetting(settings::kLayoutLegend, text, app.profile_path.c_str());
}

ZARN_REGISTRATION(features_registration)
{
    RegisterCommand(CMD_MAP_FEATURES, features_cmd);
    RegisterCommand(CMD_LEGEND, legend_cmd);
    OnShutdown(kShutdownLayouts, save_legend_layout);
}
