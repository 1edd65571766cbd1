#include "tests/harness/xt_display.h"

#include <set>

namespace zarn::test {

namespace {

// True when neither the display nor any of its screens is at an address seen before; the
// addresses are then noted.
bool fresh(Display *dpy)
{
    static std::set<const void *> used;
    if (used.count(dpy)) return false;
    for (int i = 0; i < ScreenCount(dpy); ++i)
        if (used.count(ScreenOfDisplay(dpy, i))) return false;
    used.insert(dpy);
    for (int i = 0; i < ScreenCount(dpy); ++i) used.insert(ScreenOfDisplay(dpy, i));
    return true;
}

}  // namespace

Display *OpenToolkitDisplay(XtAppContext context, const std::string &name, const char *app_name,
                            const char *app_class)
{
    for (int tries = 0; tries < 64; ++tries) {
        int argc = 0;
        Display *dpy = XtOpenDisplay(context, name.c_str(), app_name, app_class, nullptr, 0, &argc, nullptr);
        if (!dpy || fresh(dpy)) return dpy;
    }
    return nullptr;
}

}  // namespace zarn::test
