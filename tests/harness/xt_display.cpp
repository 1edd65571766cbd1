#include "tests/harness/xt_display.h"

#include <cstdlib>
#include <set>

namespace zarn::test {

namespace {

std::set<const void *> &used()
{
    static auto *addresses = new std::set<const void *>;
    return *addresses;
}

// True when neither the display nor any of its screens is at an address seen before; the
// addresses are then noted.
bool fresh(Display *dpy)
{
    if (used().count(dpy)) return false;
    for (int i = 0; i < ScreenCount(dpy); ++i)
        if (used().count(ScreenOfDisplay(dpy, i))) return false;
    used().insert(dpy);
    for (int i = 0; i < ScreenCount(dpy); ++i) used().insert(ScreenOfDisplay(dpy, i));
    return true;
}

// Takes the freed blocks of a screen's size that were screens before out of the allocator for
// good, so that the next display's screen seldom lands on one: after many displays (or with
// an allocator that reuses at once) retrying the connection alone would run out of tries.
void plug_used_screen_blocks()
{
    for (int i = 0; i < 4096; ++i) {
        void *block = std::malloc(sizeof(Screen));
        if (!block) return;
        if (!used().count(block)) {
            std::free(block);
            return;
        }
        // Kept: this block stays allocated for the rest of the run.
    }
}

}  // namespace

Display *OpenToolkitDisplay(XtAppContext context, const std::string &name, const char *app_name,
                            const char *app_class)
{
    for (int tries = 0; tries < 64; ++tries) {
        plug_used_screen_blocks();
        int argc = 0;
        Display *dpy = XtOpenDisplay(context, name.c_str(), app_name, app_class, nullptr, 0, &argc, nullptr);
        if (!dpy || fresh(dpy)) return dpy;
    }
    return nullptr;
}

}  // namespace zarn::test
