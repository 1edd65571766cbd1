#include "app/toolbar.h"

#include "shell/app_state.h"
#include "resources/builtin_images.h"
#include "shell/commands.h"
#include "shell/tool_help.h"
#include "shell/toolbar_registry.h"
#include "shell/shell_rules.h"
#include "shell/tip.h"

#include <X11/IntrinsicP.h>
#include <Xm/DrawnB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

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
        const ToolbarEntry *registered = ToolbarEntryOf(button);
        const char *text = registered ? registered->tip : ToolHelpText(tools, TOOL_COUNT, button);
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

// A flat button at a place of the row; with no picture it shows `label`.
Widget MakeButton(const char *name, int x, Pixmap pixmap, const char *label)
{
    Arg args[10];
    Cardinal n = 0;
    XmString text = nullptr;
    XtSetArg(args[n], XmNx, x); ++n;
    XtSetArg(args[n], XmNy, 3); ++n;
    if (pixmap != None) {
        XtSetArg(args[n], XmNlabelType, XmPIXMAP); ++n;
        XtSetArg(args[n], XmNlabelPixmap, pixmap); ++n;
    } else {
        text = XmStringCreateLocalized(const_cast<char *>(label ? label : name));
        XtSetArg(args[n], XmNlabelString, text); ++n;
    }
    XtSetArg(args[n], XmNhighlightThickness, 0); ++n;
    XtSetArg(args[n], XmNshadowThickness, 0); ++n;
    XtSetArg(args[n], XmNshadowType, XmSHADOW_ETCHED_IN); ++n;
    XtSetArg(args[n], XmNpushButtonEnabled, True); ++n;
    // A button that shows no highlight takes no keyboard focus either: a click would
    // otherwise move the focus to it, a handful of round trips to the server each.
    XtSetArg(args[n], XmNtraversalOn, False); ++n;
    Widget b = XtCreateManagedWidget(name, xmDrawnButtonWidgetClass, app.toolbar, args, n);
    if (text) XmStringFree(text);
    XtOverrideTranslations(b, ToolbarHoverTranslations);
    return b;
}

int button_x(int position, int gap) { return 6 + 28 * position + gap; }

void CreateToolButton(int index, int position, Pixmap pixmap)
{
    ToolButton &t = tools[index];
    Widget b = MakeButton("tool", button_x(position, t.gap), pixmap, nullptr);
    XtAddCallback(b, XmNactivateCallback, ToolButtonActivated,
                  reinterpret_cast<XtPointer>(static_cast<intptr_t>(index)));
    t.widget = b;
}

void RegisteredButtonActivated(Widget w, XtPointer client, XtPointer call)
{
    apply(tip_activated(tip, app.res.toohelp), w);
    const auto *cb = static_cast<XmAnyCallbackStruct *>(call);
    ActivateToolbarEntry(*static_cast<const ToolbarEntry *>(client), w, cb ? cb->event : nullptr);
}

// A registered button's widget is named after its key, dots as underscores ("enc_query"):
// resource names and widget paths take no dots.
Widget CreateRegisteredButton(const ToolbarEntry &e, int position)
{
    std::string name = e.key;
    std::replace(name.begin(), name.end(), '.', '_');
    const Pixmap pixmap = MakeToolbarImage(e.pixmap, e.key);
    Widget b = MakeButton(name.c_str(), button_x(position, 0), pixmap, e.label ? e.label : e.tip);
    XtAddCallback(b, XmNactivateCallback, RegisteredButtonActivated, const_cast<ToolbarEntry *>(&e));
    SetToolbarButtonWidget(e, b);
    return b;
}

// The key a built-in button is placed after by: its command's.
const char *BuiltinKey(const ToolButton &t)
{
    if (t.callback != CommandCallback) return nullptr;
    return CommandKey(static_cast<CommandId>(reinterpret_cast<intptr_t>(t.callback_data)));
}

}  // namespace

void CreateToolbarButtons()
{
    int position = 0;
    std::vector<Widget> made;
    std::vector<const ToolbarEntry *> placed;
    // Registered buttons after `key`, each followed by those placed after it.
    auto place_after = [&](auto &self, const char *key) -> void {
        for (const ToolbarEntry *e : RegisteredToolbarButtons(key)) {
            if (std::find(placed.begin(), placed.end(), e) != placed.end()) continue;
            placed.push_back(e);
            made.push_back(CreateRegisteredButton(*e, position++));
            self(self, e->key);
        }
    };
    for (int i = 0; i < TOOL_COUNT; ++i) {
        tools[i].pixmap = images.toolbar[i];
        if (tools[i].shown && tools[i].pixmap != None) {
            CreateToolButton(i, position++, tools[i].pixmap);
            made.push_back(tools[i].widget);
        }
        if (const char *key = BuiltinKey(tools[i])) place_after(place_after, key);
    }
    // Those that follow nothing the toolbar holds go at its end, in registration order.
    for (const ToolbarEntry *e : RegisteredToolbarButtons()) {
        if (std::find(placed.begin(), placed.end(), e) != placed.end()) continue;
        placed.push_back(e);
        made.push_back(CreateRegisteredButton(*e, position++));
        place_after(place_after, e->key);
    }
    SetTrackingButton(tools[TRACKING_BUTTON].widget);
    // The board pushes children inside its 4-pixel margin; the buttons sit one pixel higher,
    // so they are moved past its geometry management once it has placed them.
    for (Widget w : made) {
        Position x = 0;
        XtVaGetValues(w, XmNx, &x, nullptr);
        XtMoveWidget(w, x, 3);
    }
}

void MyEnterAction(Widget w, XEvent *, String *, Cardinal *)
{
    if (ToolbarHoverLookAllowed(w)) XtVaSetValues(w, XmNshadowThickness, 1, nullptr);
    apply(tip_enter(tip), w);
}

void MyMotionAction(Widget w, XEvent *, String *, Cardinal *)
{
    apply(tip_motion(tip), w);
}

void MyLeaveAction(Widget w, XEvent *, String *, Cardinal *)
{
    if (ToolbarHoverLookAllowed(w)) XtVaSetValues(w, XmNshadowThickness, 0, nullptr);
    apply(tip_leave(tip, app.res.toohelp), w);
}
