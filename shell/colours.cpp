// Named colours for the view's GCs. A name is allocated once and its pixel kept.
#include "shell/colours.h"

#include "shell/app_state.h"

#include <cstdio>
#include <cstdlib>
#include <vector>
#include <map>
#include <string>

namespace {
// Pixels of the names allocated so far, for the display they were allocated on.
Display *known_display = nullptr;
std::map<std::string, Pixel> known;
}

Status alloc_nearest_colour(Display *display, Colormap colormap, XColor *colour)
{
    if (XAllocColor(display, colormap, colour))
        return 1;
    int depth = DefaultDepth(display, DefaultScreen(display));
    int n = depth >= 16 ? 65536 : 1 << depth;   // beyond 16 bits a full query is pointless
    std::vector<XColor> cells(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        cells[static_cast<size_t>(i)].pixel = static_cast<unsigned long>(i);
        cells[static_cast<size_t>(i)].flags = DoRed | DoGreen | DoBlue;
    }
    XQueryColors(display, colormap, cells.data(), n);
    std::vector<bool> tried(static_cast<size_t>(n), false);
    const long r = colour->red, g = colour->green, b = colour->blue;
    for (int attempt = 0; attempt < n; ++attempt) {
        long best = -1;
        int best_i = -1;
        for (int i = 0; i < n; ++i) {
            if (tried[static_cast<size_t>(i)]) continue;
            const XColor &c = cells[static_cast<size_t>(i)];
            long d = 3 * (labs(long(c.red) - r) + labs(long(c.green) - g) + labs(long(c.blue) - b)) +
                     labs((long(c.red) + c.green + c.blue) - (r + g + b));
            if (best < 0 || d < best) { best = d; best_i = i; }
        }
        if (best_i < 0) break;
        tried[static_cast<size_t>(best_i)] = true;
        const XColor &c = cells[static_cast<size_t>(best_i)];
        colour->red = c.red;
        colour->green = c.green;
        colour->blue = c.blue;
        if (XAllocColor(display, colormap, colour))
            return 1;
    }
    return 0;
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
