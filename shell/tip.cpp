#include "shell/tip.h"

#include "shell/app_state.h"
#include "shell/colours.h"

#include <Xm/Label.h>
#include <Xm/Xm.h>

namespace {
Widget tip_label = nullptr;
}

void show_tip(Widget parent, Widget button, const char *text, int y_offset)
{
    if (!app.res.toohelp)
        return;
    if (!tip_label) {
        tip_label = XtVaCreateWidget("tipl", xmLabelWidgetClass, parent, XmNbackground,
                                     LookupColorPixel(parent, "#ffffc0"), XmNborderWidth, 1,
                                     nullptr);
    }
    XmString s = XmStringCreateLocalized(const_cast<char *>(text));
    Position x = 0, y = 0;
    XtVaGetValues(button, XmNx, &x, XmNy, &y, nullptr);
    XtVaSetValues(tip_label, XmNlabelString, s, XmNx, x + 10, XmNy, y + y_offset, nullptr);
    XmStringFree(s);
    XtManageChild(tip_label);
}

void undo_tip()
{
    if (!app.res.toohelp || !tip_label)
        return;
    XtDestroyWidget(tip_label);
    tip_label = nullptr;
}
