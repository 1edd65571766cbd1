#include "app/toolbar.h"

#include "app/app_state.h"
#include "resources/builtin_images.h"
#include "app/commands.h"
#include "app/shell_rules.h"
#include "app/tip.h"

#include <X11/IntrinsicP.h>
#include <Xm/DrawnB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <iterator>

XtTranslations ToolbarHoverTranslations = nullptr;
XtTranslations HelpHoverTranslations = nullptr;

namespace {

constexpr unsigned long TOOL_HELP_DELAY_MS = 550;
constexpr int TIP_Y_OFFSET = 60;
constexpr int TRACKING_BUTTON = 17;
constexpr int MOTION_FRAMES = 6;

ToolButton tools[] = {
    {1, 0, "Open New Map", cmd_open_map, None, nullptr},
    {1, 0, "Save", cmd_save_objects, None, nullptr},
    {1, 0, "Print Map", cmd_print_map, None, nullptr},
    {1, 0, "Draw", cmd_draw, None, nullptr},
    {1, 0, "Stamp", cmd_stamp, None, nullptr},
    {1, 0, "Create Route", cmd_new_route, None, nullptr},
    {0, 0, "Measure Distance/Bearing", cmd_bell, None, nullptr},
    {0, 0, "Address", nullptr, None, nullptr},
    {1, 0, "Show Legend", cmd_legend, None, nullptr},
    {0, 0, "Route Directions", nullptr, None, nullptr},
    {1, 0, "Show Overview", cmd_bell, None, nullptr},
    {0, 0, "Zip", nullptr, None, nullptr},
    {0, 0, "Phone", nullptr, None, nullptr},
    {0, 0, "Place", nullptr, None, nullptr},
    {1, 0, "Zoom In", cmd_zoom_in, None, nullptr},
    {1, 0, "Zoom Out", cmd_zoom_out, None, nullptr},
    {0, 0, "Zoom Out 4x", nullptr, None, nullptr},
    {1, 0, "Toggle Tracking", cmd_toggle_tracking, None, nullptr},
    {1, 0, "Help Topics", cmd_help_index, None, nullptr},
};
constexpr int TOOL_COUNT = static_cast<int>(std::size(tools));
static_assert(TOOL_COUNT == 19);

TipMachine tip;
XtIntervalId tip_timer = 0;
int motion_frame = 0;

void apply(const TipActions &a, Widget button);

void tip_timeout(XtPointer client, XtIntervalId *)
{
    tip_timer = 0;
    apply(tip_timer_fired(tip), static_cast<Widget>(client));
}

void apply(const TipActions &a, Widget button)
{
    if (a.cancel_timer && tip_timer) {
        XtRemoveTimeOut(tip_timer);
        tip_timer = 0;
    }
    if (a.start_timer)
        tip_timer = XtAppAddTimeOut(app.app_context, TOOL_HELP_DELAY_MS, tip_timeout, button);
    if (a.show) {
        const char *text = ToolHelpText(tools, TOOL_COUNT, button);
        if (app.res.toohelp)
            show_tip(app.work_area, button, text, TIP_Y_OFFSET);
        else if (app.text_1)
            XmTextFieldSetString(app.text_1, const_cast<char *>(text));
    }
    if (a.hide) {
        if (app.res.toohelp)
            undo_tip();
        else if (app.text_1)
            XmTextFieldSetString(app.text_1, const_cast<char *>(""));
    }
}

void ToolButtonActivated(Widget w, XtPointer client, XtPointer)
{
    apply(tip_activated(tip, app.res.toohelp), w);
    int index = static_cast<int>(reinterpret_cast<intptr_t>(client));
    if (tools[index].callback)
        tools[index].callback(w, nullptr, nullptr);
}

void CreateToolButton(int index, int position, Pixmap pixmap)
{
    ToolButton &t = tools[index];
    Widget b = XtVaCreateManagedWidget(
        "tool", xmDrawnButtonWidgetClass, app.toolbar, XmNx, 6 + 28 * position + t.gap, XmNy, 3,
        XmNlabelType, XmPIXMAP, XmNlabelPixmap, pixmap, XmNhighlightThickness, 0,
        XmNshadowThickness, 0, XmNshadowType, XmSHADOW_ETCHED_IN, XmNpushButtonEnabled, True,
        nullptr);
    XtOverrideTranslations(b, ToolbarHoverTranslations);
    XtAddCallback(b, XmNactivateCallback, ToolButtonActivated,
                  reinterpret_cast<XtPointer>(static_cast<intptr_t>(index)));
    t.widget = b;
}

}  // namespace

void ParseHoverTranslations()
{
    ToolbarHoverTranslations = XtParseTranslationTable(
        "#override     <Motion> : MyMotionAction() \n    <Enter> : MyEnterAction() \n"
        "    <Leave> : MyLeaveAction() \n");
    HelpHoverTranslations = XtParseTranslationTable(
        "#override     <Motion> : HlpMotionAction() \n    <Enter> : HlpEnterAction() \n"
        "    <Leave> : HlpLeaveAction() \n");
}

void CreateToolbarButtons()
{
    int position = 0;
    for (int i = 0; i < TOOL_COUNT; ++i) {
        tools[i].pixmap = images.toolbar[i];
        if (!tools[i].shown || tools[i].pixmap == None)
            continue;
        CreateToolButton(i, position++, tools[i].pixmap);
    }
    // The board pushes children inside its 4-pixel margin; the buttons sit one pixel higher,
    // so they are moved past its geometry management once it has placed them.
    for (const ToolButton &t : tools) {
        if (!t.widget)
            continue;
        Position x = 0;
        XtVaGetValues(t.widget, XmNx, &x, nullptr);
        XtMoveWidget(t.widget, x, 3);
    }
}

const char *ToolHelpText(const ToolButton *table, int n, Widget w)
{
    for (int i = 0; i < n; ++i)
        if (table[i].widget == w)
            return table[i].help_text;
    return " ??? ";
}

void SetTrackingButtonFrame(int advance)
{
    motion_frame = advance ? (motion_frame + 1) % MOTION_FRAMES : 0;
    Widget b = tools[TRACKING_BUTTON].widget;
    if (b && images.motion[motion_frame] != None) {
        XtVaSetValues(b, XmNlabelPixmap, images.motion[motion_frame], nullptr);
        // A drawn button does not repaint for a new label pixmap by itself.
        if (XtIsRealized(b)) XClearArea(XtDisplay(b), XtWindow(b), 0, 0, 0, 0, True);
    }
}

void MyEnterAction(Widget w, XEvent *, String *, Cardinal *)
{
    XtVaSetValues(w, XmNshadowThickness, 1, nullptr);
    apply(tip_enter(tip), w);
}

void MyMotionAction(Widget w, XEvent *, String *, Cardinal *)
{
    apply(tip_motion(tip), w);
}

void MyLeaveAction(Widget w, XEvent *, String *, Cardinal *)
{
    XtVaSetValues(w, XmNshadowThickness, 0, nullptr);
    apply(tip_leave(tip, app.res.toohelp), w);
}
