#include "shell/on_screen.h"

#include "shell/app_state.h"

#include <Xm/Xm.h>

void WaitUntilOnScreen(Widget dialog)
{
    Display *dpy = XtDisplay(dialog);
    XFlush(dpy);
    XmUpdateDisplay(dialog);

    // The nearest realised, viewable shell above the dialog, else the main shell.
    Widget shell = nullptr;
    for (Widget w = XtParent(dialog); w; w = XtParent(w)) {
        if (XtIsShell(w) && XtIsRealized(w)) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, XtWindow(w), &a) && a.map_state == IsViewable) {
                shell = w;
                break;
            }
        }
    }
    if (!shell)
        shell = app.toplevel;

    if (XtIsRealized(dialog) && shell && XtIsRealized(shell)) {
        for (;;) {
            XWindowAttributes da, sa;
            if (!XGetWindowAttributes(dpy, XtWindow(dialog), &da) || da.map_state == IsViewable)
                break;
            if (!XGetWindowAttributes(dpy, XtWindow(shell), &sa) || sa.map_state != IsViewable)
                break;
            XEvent event;
            XtAppNextEvent(app.app_context, &event);
            XtDispatchEvent(&event);
        }
    }
    XFlush(dpy);
    XmUpdateDisplay(dialog);
}
