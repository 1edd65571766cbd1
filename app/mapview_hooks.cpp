// Thin stand-ins for the map view (see mapview_hooks.h): no map is drawn and the pointer
// actions do nothing. Only the colour lookup does its real job, for the tool tip.
#include "app/mapview_hooks.h"

#include <X11/Xlib.h>

namespace {
unsigned mode_word = 0;
}

void MapViewCreate(Widget) {}

Pixel LookupColorPixel(Widget w, const char *name)
{
    Display *dpy = XtDisplay(w);
    int screen = DefaultScreen(dpy);
    XColor exact, shown;
    if (XAllocNamedColor(dpy, DefaultColormap(dpy, screen), name, &shown, &exact))
        return shown.pixel;
    return BlackPixel(dpy, screen);
}

void SetMode(unsigned bit, int clear)
{
    if (clear == 1)
        mode_word &= ~bit;
    else
        mode_word |= bit;
}
unsigned ModeActive(unsigned bits) { return mode_word & bits; }
void SetViewCursor(int) {}

const char *MapInputTranslations()
{
    return "   <Btn1Down>:   draw_down() \n    <Btn2Down>:   draw_select() \n"
           "    <Btn3Down>:   draw_select() \n    <BtnUp>:     draw_up() \n"
           "    <Motion>:     draw_motion() \n    <Enter>:      draw_enter() \n"
           "    <Leave>:      draw_leave()\n";
}
void draw_down(Widget, XEvent *, String *, Cardinal *) {}
void draw_select(Widget, XEvent *, String *, Cardinal *) {}
void draw_motion(Widget, XEvent *, String *, Cardinal *) {}
void draw_up(Widget, XEvent *, String *, Cardinal *) {}
void draw_enter(Widget, XEvent *, String *, Cardinal *) {}
void draw_leave(Widget, XEvent *, String *, Cardinal *) {}

void open_current_map() {}

