// Named colours for the view's GCs. A name is allocated once and its pixel kept.
#include "app/app_state.h"
#include "mapview/mapview.h"
#include "mapview/owner_hooks.h"

#include <cstdio>
#include <map>
#include <string>

namespace {
// Pixels of the names allocated so far, for the display they were allocated on.
Display *known_display = nullptr;
std::map<std::string, Pixel> known;
}

Pixel LookupColorPixel(Widget w, const char *name)
{
    if (!w) w = app.toplevel;
    if (!w) return 0;
    Display *dpy = XtDisplay(w);
    const int screen = DefaultScreen(dpy);
    if (dpy != known_display) {
        known.clear();
        known_display = dpy;
    }
    if (auto it = known.find(name); it != known.end()) return it->second;
    XColor exact{}, want{};
    const Colormap cmap = DefaultColormap(dpy, screen);
    if (!XLookupColor(dpy, cmap, name, &exact, &want)) {
        std::fprintf(stderr, "Unknown color: %s", name);
        return BlackPixel(dpy, screen);
    }
    want.flags = DoRed | DoGreen | DoBlue;
    if (!alloc_nearest_colour(dpy, cmap, &want)) return BlackPixel(dpy, screen);
    known.emplace(name, want.pixel);
    return want.pixel;
}

void SetGCColor(GC gc, const char *name)
{
    Widget w = app.draw_w ? app.draw_w : app.toplevel;
    if (!w || !gc) return;
    XSetForeground(XtDisplay(w), gc, LookupColorPixel(w, name));
}

void SetGCFont(GC gc, Font font)
{
    Widget w = app.draw_w ? app.draw_w : app.toplevel;
    if (!w || !gc) return;
    XSetFont(XtDisplay(w), gc, font);
}
