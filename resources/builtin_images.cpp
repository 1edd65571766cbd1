#include "resources/builtin_images.h"

#include <X11/xpm.h>

#include <cstdio>

BuiltinImages images;

namespace {

struct Loader {
  Display *display;
  Drawable drawable;
  XpmAttributes blend;  // closeness 80000, inexact colours, "None" = toolbar background
  XpmColorSymbol none_symbol;
};

// XpmColorError still gives a usable pixmap (some colours were approximated).
bool Ok(int status, Pixmap pixmap) { return status >= XpmSuccess && pixmap != None; }

// libXpm takes non-const data; it only reads it.
char **Data(XpmData xpm) { return const_cast<char **>(xpm); }

Pixmap MakeBlended(Loader &l, XpmData xpm) {
  Pixmap pixmap = None;
  int status = XpmCreatePixmapFromData(l.display, l.drawable, Data(xpm), &pixmap, nullptr,
                                       &l.blend);
  return Ok(status, pixmap) ? pixmap : None;
}

// Default attributes, with the mask. Returns the status for messages that print it.
int MakeMasked(Loader &l, XpmData xpm, Pixmap *pixmap, Pixmap *mask) {
  *pixmap = None;
  *mask = None;
  int status = XpmCreatePixmapFromData(l.display, l.drawable, Data(xpm), pixmap, mask, nullptr);
  if (!Ok(status, *pixmap)) {
    if (*pixmap != None) XFreePixmap(l.display, *pixmap);
    if (*mask != None) XFreePixmap(l.display, *mask);
    *pixmap = None;
    *mask = None;
    if (status >= XpmSuccess) status = XpmNoMemory;
  }
  return status;
}

void LoadBlendedGroup(Loader &l, const XpmData *xpm, int count, Pixmap *out,
                      const char *what) {
  for (int i = 0; i < count; i++) {
    out[i] = MakeBlended(l, xpm[i]);
    if (out[i] == None) std::fprintf(stderr, "Error reading %s pixmap %d!\n", what, i);
  }
}

}  // namespace

void LoadBuiltinImages(Widget w, Pixel toolbar_background) {
  Loader l{};
  l.display = XtDisplay(w);
  Screen *screen = XtScreen(w);
  l.drawable = XtIsRealized(w) ? XtWindow(w) : RootWindowOfScreen(screen);

  l.none_symbol.name = nullptr;
  l.none_symbol.value = const_cast<char *>("None");
  l.none_symbol.pixel = toolbar_background;
  l.blend.valuemask = XpmVisual | XpmColormap | XpmDepth | XpmCloseness | XpmExactColors |
                      XpmColorSymbols;
  l.blend.visual = DefaultVisualOfScreen(screen);
  l.blend.colormap = DefaultColormapOfScreen(screen);
  l.blend.depth = DefaultDepthOfScreen(screen);
  l.blend.closeness = 80000;
  l.blend.exactColors = False;
  l.blend.colorsymbols = &l.none_symbol;
  l.blend.numsymbols = 1;

  LoadBlendedGroup(l, toolbar_xpm, kToolbarImages, images.toolbar, "toolbar");
  LoadBlendedGroup(l, help_toolbar_xpm, kHelpToolbarImages, images.help_toolbar,
                   "help toolbar");
  LoadBlendedGroup(l, motion_xpm, kMotionImages, images.motion, "motion");

  images.rubber_band = MakeBlended(l, rubber_band_xpm_data);
  if (images.rubber_band == None) std::fprintf(stderr, "Error reading rubber band pixmap!\n");

  for (int i = 0; i < kMarkImages; i++) {
    MakeMasked(l, mark_xpm[i], &images.mark[i], &images.mark_mask[i]);
    if (images.mark[i] == None) std::fprintf(stderr, "Error reading mark pixmap %d!\n", i);
  }
  int status = MakeMasked(l, bulls_xpm_data, &images.bulls, &images.bulls_mask);
  if (images.bulls == None) std::fprintf(stderr, "Error(%d) reading bulls pixmap!\n", status);
  status = MakeMasked(l, waypoint_xpm_data, &images.waypoint, &images.waypoint_mask);
  if (images.waypoint == None)
    std::fprintf(stderr, "Error(%d) reading waypoint pixmap!\n", status);

  images.checker = XCreateBitmapFromData(l.display, l.drawable,
                                         reinterpret_cast<const char *>(checker_bits),
                                         kCheckerSize, kCheckerSize);
}
