#include "tests/harness/xt_display.h"

#include <set>

namespace zarn::test {

Display *OpenToolkitDisplay(XtAppContext context, const std::string &name, const char *app_name,
                            const char *app_class)
{
    static std::set<Display *> used;
    for (int tries = 0; tries < 64; ++tries) {
        int argc = 0;
        Display *dpy = XtOpenDisplay(context, name.c_str(), app_name, app_class, nullptr, 0, &argc, nullptr);
        if (!dpy || used.insert(dpy).second) return dpy;
    }
    return nullptr;
}

}  // namespace zarn::test
