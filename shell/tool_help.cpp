#include "shell/tool_help.h"

#include "resources/builtin_images.h"

#include <Xm/Xm.h>

XtTranslations ToolbarHoverTranslations = nullptr;
XtTranslations HelpHoverTranslations = nullptr;

namespace {
constexpr int MOTION_FRAMES = 6;
Widget tracking_button = nullptr;
int motion_frame = 0;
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

const char *ToolHelpText(const ToolButton *table, int n, Widget w)
{
    for (int i = 0; i < n; ++i)
        if (table[i].widget == w)
            return table[i].help_text;
    return " ??? ";
}

void SetTrackingButton(Widget button) { tracking_button = button; }

void SetTrackingButtonFrame(int advance)
{
    motion_frame = advance ? (motion_frame + 1) % MOTION_FRAMES : 0;
    Widget b = tracking_button;
    if (b && images.motion[motion_frame] != None) {
        XtVaSetValues(b, XmNlabelPixmap, images.motion[motion_frame], nullptr);
        // A drawn button does not repaint for a new label pixmap by itself.
        if (XtIsRealized(b)) XClearArea(XtDisplay(b), XtWindow(b), 0, 0, 0, 0, True);
    }
}
