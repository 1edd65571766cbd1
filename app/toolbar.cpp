#include "app/toolbar.h"

#include "shell/app_state.h"
#include "resources/builtin_images.h"
#include "shell/commands.h"
#include "shell/tool_help.h"
#include "shell/shell_rules.h"
#include "shell/tip.h"

#include <X11/IntrinsicP.h>
#include <Xm/DrawnB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <cstdint>
#include <iterator>

namespace {

constexpr int TIP_Y_OFFSET = 60;
constexpr int TRACKING_BUTTON = 17;

ToolButton tools[] = {
    {1, 0, "Open New Map", CommandCallback, CommandData(CMD_OPEN_MAP), None, nullptr},
    {1, 0, "Save", CommandCallback, CommandData(CMD_SAVE_OBJECTS), None, nullptr},
    {1, 0, "Print Map", CommandCallback, CommandData(CMD_PRINT_MAP), None, nullptr},
    {1, 0, "Draw", CommandCallback, CommandData(CMD_DRAW), None, nullptr},
    {1, 0, "Stamp", CommandCallback, CommandData(CMD_STAMP), None, nullptr},
    {1, 0, "Create Route", CommandCallback, CommandData(CMD_NEW_ROUTE), None, nullptr},
    {0, 0, "Measure Distance/Bearing", CommandCallback, CommandData(CMD_MEASURE), None, nullptr},
    {0, 0, "Address", nullptr, nullptr, None, nullptr},
    {1, 0, "Show Legend", CommandCallback, CommandData(CMD_LEGEND), None, nullptr},
    {0, 0, "Route Directions", nullptr, nullptr, None, nullptr},
    {1, 0, "Show Overview", CommandCallback, CommandData(CMD_SHOW_OVERVIEW), None, nullptr},
    {0, 0, "Zip", nullptr, nullptr, None, nullptr},
    {0, 0, "Phone", nullptr, nullptr, None, nullptr},
    {0, 0, "Place", nullptr, nullptr, None, nullptr},
    {1, 0, "Zoom In", CommandCallback, CommandData(CMD_ZOOM_IN), None, nullptr},
    {1, 0, "Zoom Out", CommandCallback, CommandData(CMD_ZOOM_OUT), None, nullptr},
    {0, 0, "Zoom Out 4x", nullptr, nullptr, None, nullptr},
    {1, 0, "Toggle Tracking", CommandCallback, CommandData(CMD_TOGGLE_TRACKING), None, nullptr},
    {1, 0, "Help Topics", CommandCallback, CommandData(CMD_HELP_INDEX), None, nullptr},
};
constexpr int TOOL_COUNT = static_cast<int>(std::size(tools));
static_assert(TOOL_COUNT == 19);

TipMachine tip;
XtIntervalId tip_timer = 0;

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
        tip_timer = XtAppAddTimeOut(app.app_context, ToolHelpDelayMs(), tip_timeout, button);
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
        tools[index].callback(w, tools[index].callback_data, nullptr);
}

void CreateToolButton(int index, int position, Pixmap pixmap)
{
    ToolButton &t = tools[index];
    Widget b = XtVaCreateManagedWidget(
        "tool", xmDrawnButtonWidgetClass, app.toolbar, XmNx, 6 + 28 * position + t.gap, XmNy, 3,
        XmNlabelType, XmPIXMAP, XmNlabelPixmap, pixmap, XmNhighlightThickness, 0,
        XmNshadowThickness, 0, XmNshadowType, XmSHADOW_ETCHED_IN, XmNpushButtonEnabled, True,
        // A button that shows no highlight takes no keyboard focus either: a click would
        // otherwise move the focus to it, a handful of round trips to the server each.
        XmNtraversalOn, False, nullptr);
    XtOverrideTranslations(b, ToolbarHoverTranslations);
    XtAddCallback(b, XmNactivateCallback, ToolButtonActivated,
                  reinterpret_cast<XtPointer>(static_cast<intptr_t>(index)));
    t.widget = b;
}

}  // namespace

void CreateToolbarButtons()
{
    int position = 0;
    for (int i = 0; i < TOOL_COUNT; ++i) {
        tools[i].pixmap = images.toolbar[i];
        if (!tools[i].shown || tools[i].pixmap == None)
            continue;
        CreateToolButton(i, position++, tools[i].pixmap);
    }
    SetTrackingButton(tools[TRACKING_BUTTON].widget);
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
