// Polylines of any length: one PolyLine request holds at most the server's maximum request
// size (with BIG-REQUESTS about four million points), and a longer one is refused with
// BadLength, which ends the program. So a line is sent in pieces that fit, each piece
// starting at the last point of the one before, so the line is unbroken.
#pragma once
#include <X11/Xlib.h>

// The most points one PolyLine request to this display may carry.
long MaxPolylinePoints(Display *dpy);

void DrawLinesInPieces(Display *dpy, Drawable d, GC gc, const XPoint *points, int n);
