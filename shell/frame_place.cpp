#include "shell/frame_place.h"

void ShellFramePlace(Widget shell, int *x, int *y)
{
    *x = *y = 0;
    if (!shell || !XtIsRealized(shell)) return;
    Display *dpy = XtDisplay(shell);
    Window w = XtWindow(shell);
    // Up to the child of the root: a reparenting window manager's frame, or the window.
    for (;;) {
        Window root = 0, parent = 0, *kids = nullptr;
        unsigned n = 0;
        if (!XQueryTree(dpy, w, &root, &parent, &kids, &n)) return;
        if (kids) XFree(kids);
        if (parent == root || parent == 0) break;
        w = parent;
    }
    Window root = 0;
    int gx = 0, gy = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    if (!XGetGeometry(dpy, w, &root, &gx, &gy, &width, &height, &border, &depth)) return;
    *x = gx;
    *y = gy;
}
