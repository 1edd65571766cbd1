// Colours of the default colormap: allocation that copes with a full colormap, and named
// colours for GCs; both go through the display's colour cache (shell/colour_cache.h), so a
// colour or a name costs the server at most one request per run.
#pragma once
#include <X11/Intrinsic.h>

// XAllocColor, or, when the colormap is full, the nearest colour of the colormap that can be
// allocated (3 x (|dR| + |dG| + |dB|) + |dSum|). On return `colour` carries the pixel and the
// colour obtained. Returns 0 only when no colour of the colormap could be allocated.
Status alloc_nearest_colour(Display *display, Colormap colormap, XColor *colour);

Pixel LookupColorPixel(Widget w, const char *name);
void SetGCColor(GC gc, const char *name);
void SetGCFont(GC gc, Font font);
