#include "shell/tip.h"

#include "shell/app_state.h"
#include "shell/colours.h"
#include "shell/per_display.h"

#include <Xm/Label.h>
#include <Xm/Xm.h>

#include <memory>

namespace {
Widget tip_label = nullptr;

struct TipDelay {
    Display *display;
    unsigned long ms;
};
}  // namespace

unsigned long ToolHelpDelayMs()
{
    constexpr int kDefaultMs = 550;
    Display *dpy = XtDisplay(app.toplevel);
    if (const TipDelay *d = PerDisplay<TipDelay>::find([dpy](const TipDelay &e) { return e.display == dpy; }))
        return d->ms;
    int value = kDefaultMs;
    XtResource r = {const_cast<char *>("toolHelpDelay"), const_cast<char *>("ToolHelpDelay"), XtRInt,
                    sizeof(int), 0, XtRImmediate, reinterpret_cast<XtPointer>(kDefaultMs)};
    XtGetApplicationResources(app.toplevel, &value, &r, 1, nullptr, 0);
    const unsigned long ms = value < 0 ? kDefaultMs : static_cast<unsigned long>(value);
    PerDisplay<TipDelay>::Add(std::make_unique<TipDelay>(TipDelay{dpy, ms}));
    return ms;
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
