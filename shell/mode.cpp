// The interaction mode word and the pointer shape of the map view for each mode.
#include "shell/mode.h"

#include "shell/app_state.h"
#include "shell/messages.h"
#include "resources/builtin_images.h"

#include <X11/cursorfont.h>
#include <cstdio>

namespace {

unsigned mode_word = 0;

// Cursors are made on first use and kept as long as the map view lives.
struct ViewCursors {
    Cursor watch = None, pencil = None, target = None, bulls = None;
    bool made = false;
};
ViewCursors cursors;

void forget_cursors(Widget, XtPointer, XtPointer) { cursors = ViewCursors{}; }

void make_cursors(Display *dpy)
{
    cursors.made = true;
    XtAddCallback(app.draw_w, XtNdestroyCallback, forget_cursors, nullptr);
    cursors.watch = XCreateFontCursor(dpy, XC_watch);
    cursors.pencil = XCreateFontCursor(dpy, XC_pencil);
    cursors.target = XCreateFontCursor(dpy, XC_target);
    // The bull's-eye bitmap is its own mask, so every set bit shows in the foreground: black.
    if (images.bulls_mask != None) {
        XColor black{}, white{};
        black.red = black.green = black.blue = 0;
        white.red = white.green = white.blue = 0xffff;
        cursors.bulls = XCreatePixmapCursor(dpy, images.bulls_mask, images.bulls_mask, &black,
                                            &white, 15, 15);
    }
}

}  // namespace

void SetMode(unsigned bit, int clear)
{
    if (clear == 1) {
        mode_word &= ~bit;
        return;
    }
    switch (bit) {
    case 0: case MODE_NORMAL: case MODE_UNUSED: case MODE_LOG_RECORD: case MODE_LOG_PLAYBACK:
    case MODE_DRAWING: case MODE_CALIBRATE: case MODE_ROUTE: case MODE_NAVIGATE:
        mode_word |= bit;
        return;
    default: {
        char text[64];
        std::snprintf(text, sizeof text, "%s(%d):  Unknown mode!", "mode.c", 79);
        internal_error(text);
    }
    }
}

unsigned ModeActive(unsigned bits)
{
    return mode_word & bits;
}

void SetViewCursor(int busy)
{
    if (!app.draw_w || !XtIsRealized(app.draw_w)) return;
    Display *dpy = XtDisplay(app.draw_w);
    if (!cursors.made) make_cursors(dpy);
    Cursor c;
    if (busy)
        c = cursors.watch;
    else if (ModeActive(MODE_DRAWING))
        c = cursors.pencil;
    else if (ModeActive(MODE_ROUTE))
        c = cursors.target;
    else
        c = cursors.bulls;
    XDefineCursor(dpy, XtWindow(app.draw_w), c);
    // The watch must be seen before a long render starts.
    XFlush(dpy);
}
