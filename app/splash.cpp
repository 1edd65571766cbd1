#include "app/splash.h"

#include "shell/app_state.h"
#include "resources/builtin_images.h"
#include "shell/on_screen.h"
#include "shell/shell_rules.h"

#include <Xm/DialogS.h>
#include <Xm/DrawingA.h>
#include <Xm/MwmUtil.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

const char *const SLOGAN = "Kelvor Map Viewer - moving maps for the GPS traveller";

struct Splash {
    Widget shell = nullptr;
    Widget draw = nullptr;
    GC gc = nullptr;
    XtIntervalId timer = 0;
    std::string geometry;
};
Splash splash;

// How long the start-up splash stays, in milliseconds: the resource "splashTime" (class
// SplashTime), 3000 unless set. 0 shows no start-up splash at all (About still shows it):
// the window tests set it, so that each waits on the window it needs, not on the splash.
int splash_time()
{
    static int ms = -1;
    if (ms < 0) {
        int value = 3000;
        XtResource r = {const_cast<char *>("splashTime"), const_cast<char *>("SplashTime"),
                        XtRInt, sizeof(int), 0, XtRImmediate, reinterpret_cast<XtPointer>(3000)};
        XtGetApplicationResources(app.toplevel, &value, &r, 1, nullptr, 0);
        ms = value < 0 ? 3000 : value;
    }
    return ms;
}

void close_splash()
{
    if (splash.timer) {
        // A timer left behind would close a later About window early.
        XtRemoveTimeOut(splash.timer);
        splash.timer = 0;
    }
    if (splash.shell) {
        XtDestroyWidget(splash.shell);
        splash.shell = nullptr;
        splash.draw = nullptr;
    }
}

void splash_timeout(XtPointer, XtIntervalId *)
{
    splash.timer = 0;
    close_splash();
}

void draw_text(Display *dpy, Drawable d, int x, int y, const char *text)
{
    XDrawString(dpy, d, splash.gc, x, y, text, static_cast<int>(std::strlen(text)));
}

void expose_cb(Widget w, XtPointer, XtPointer)
{
    Pixmap picture = images.splash;
    if (picture == None)
        return;
    Display *dpy = XtDisplay(w);
    char build[64];
    std::snprintf(build, sizeof build, "Build %s %s", __DATE__, __TIME__);
    draw_text(dpy, picture, 140, 30, "kelvor");
    draw_text(dpy, picture, 110, 120, "Version 1.0");
    draw_text(dpy, picture, 80, 150, build);
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XmNwidth, &width, XmNheight, &height, nullptr);
    XCopyArea(dpy, picture, XtWindow(w), splash.gc, 0, 0, width, height, 0, 0);
}

void input_cb(Widget, XtPointer, XtPointer call_data)
{
    auto *cbs = static_cast<XmDrawingAreaCallbackStruct *>(call_data);
    if (cbs->event && cbs->event->type == ButtonRelease)
        close_splash();
}

void create_splash()
{
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    XtVaGetValues(app.toplevel, XmNx, &x, XmNy, &y, XmNwidth, &width, XmNheight, &height, nullptr);
    ScreenPoint at = splash_position(x, y, width, height);
    splash.geometry = format_geometry(SPLASH_WIDTH, SPLASH_HEIGHT, at.x, at.y);

    splash.shell = XtVaCreatePopupShell(
        "splash", xmDialogShellWidgetClass, app.toplevel, XmNtitle, SLOGAN, XmNwidth,
        SPLASH_WIDTH, XmNheight, SPLASH_HEIGHT, XmNminWidth, SPLASH_WIDTH, XmNmaxWidth,
        SPLASH_WIDTH, XmNminHeight, SPLASH_HEIGHT, XmNmaxHeight, SPLASH_HEIGHT,
        XmNmwmDecorations, MWM_DECOR_BORDER, XmNmwmFunctions, 0, XmNgeometry,
        splash.geometry.c_str(), XmNx, at.x, XmNy, at.y, nullptr);
    // A dialog shell takes its position from its child.
    splash.draw = XtVaCreateWidget("draw", xmDrawingAreaWidgetClass, splash.shell, XmNwidth,
                                   SPLASH_WIDTH, XmNheight, SPLASH_HEIGHT, XmNx, at.x, XmNy, at.y,
                                   XmNmarginWidth, 0, XmNmarginHeight, 0, nullptr);
    if (!splash.gc)
        splash.gc = XCreateGC(XtDisplay(splash.draw), RootWindowOfScreen(XtScreen(splash.draw)), 0,
                              nullptr);
    XtAddCallback(splash.draw, XmNexposeCallback, expose_cb, nullptr);
    XtAddCallback(splash.draw, XmNinputCallback, input_cb, nullptr);
}

}  // namespace

void ShowSplash(bool timed)
{
    if (timed && splash_time() == 0) return;
    if (!splash.shell)
        create_splash();
    XtManageChild(splash.draw);
    XtPopup(splash.shell, XtGrabNone);
    if (timed) {
        WaitUntilOnScreen(splash.shell);
        if (splash.shell && !splash.timer)
            splash.timer = XtAppAddTimeOut(app.app_context, static_cast<unsigned long>(splash_time()),
                                           splash_timeout, nullptr);
    } else if (splash.timer) {
        // About over a start-up splash that is still up: it now stays until clicked.
        XtRemoveTimeOut(splash.timer);
        splash.timer = 0;
    }
}
