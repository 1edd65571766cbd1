// One colour cache per display and colormap: every colour the program allocates goes
// through it, so each colour costs at most one request per run, and on a TrueColor visual
// none at all (the pixel is worked out from the visual's masks the way the server does).
// Allocations are kept for the whole run; nothing frees a cached colour.
#pragma once
#include <X11/Xlib.h>

struct ColourCache;

// The cache of `colormap`. `visual` is the colormap's visual; nullptr for a colormap the
// cache already knows (a screen's default colormap, or one named to colour_cache_for before).
ColourCache &colour_cache_for(Display *display, Colormap colormap, Visual *visual = nullptr);

// The cache of `colormap` when its pixels come from the visual's masks (a TrueColor default
// colormap), else nullptr. Made on first use, like colour_cache_for.
ColourCache *colour_cache_computed_for(Display *display, Colormap colormap);

// The colour of `colour->pixel` in a computed cache, as the server's colormap holds it.
// False for a cache that is not computed or a pixel with bits outside the visual's masks.
bool colour_cache_query(const ColourCache &cache, XColor *colour);

// The significant bits of a colour component on the cache's visual (bits_per_rgb).
int colour_cache_significant_bits(const ColourCache &cache);

// The screen value the server reports for a colour looked up by name in a computed cache:
// the colour cut to the visual's significant bits (not yet to a pixel's levels).
void colour_cache_resolve(const ColourCache &cache, XColor *colour);

// Allocates (r, g, b) of `colour`: on return it carries the pixel and the colour obtained.
// A full colormap gives the nearest colour that can be allocated. Returns false only when
// no colour could be allocated at all.
bool colour_cache_alloc(ColourCache &cache, XColor *colour);

// A colour name's exact and screen values (XLookupColor), asked once per name per run.
bool colour_cache_lookup(ColourCache &cache, const char *name, XColor *exact, XColor *screen);

// Whether pixels of this cache come from the visual's masks (TrueColor).
bool colour_cache_computed(const ColourCache &cache);

// Requests the cache sent to the server so far (allocations, lookups, colormap queries).
unsigned long colour_cache_requests(const ColourCache &cache);

// libXpm's allocation hooks (XpmAllocColor, XpmFreeColors), with the cache as the closure.
int colour_cache_xpm_alloc(Display *display, Colormap colormap, char *name, XColor *colour,
                           void *closure);
int colour_cache_xpm_free(Display *display, Colormap colormap, unsigned long *pixels, int count,
                          void *closure);
