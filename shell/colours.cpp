// Named colours for the view's GCs, through the display's colour cache.
#include "shell/colours.h"

#include "shell/app_state.h"
#include "shell/colour_cache.h"

#include <cstdio>

Status alloc_nearest_colour(Display *display, Colormap colormap, XColor *colour)
{
    return colour_cache_alloc(colour_cache_for(display, colormap), colour) ? 1 : 0;
}

Pixel LookupColorPixel(Widget w, const char *name)
{
    if (!w) w = app.toplevel;
    if (!w) return 0;
    Display *dpy = XtDisplay(w);
    const int screen = DefaultScreen(dpy);
    ColourCache &cache = colour_cache_for(dpy, DefaultColormap(dpy, screen));
    XColor exact{}, want{};
    if (!colour_cache_lookup(cache, name, &exact, &want)) {
        std::fprintf(stderr, "Unknown color: %s", name);
        return BlackPixel(dpy, screen);
    }
    want.flags = DoRed | DoGreen | DoBlue;
    if (!colour_cache_alloc(cache, &want)) return BlackPixel(dpy, screen);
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
