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

void LoadBlended(Loader &l, XpmData xpm, Pixmap *out, const char *what) {
  *out = MakeBlended(l, xpm);
  if (*out == None) std::fprintf(stderr, "Error reading %s pixmap!\n", what);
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
  LoadBlendedGroup(l, feature_xpm, kFeatureImages, images.feature, "feature");
  LoadBlendedGroup(l, motion_xpm, kMotionImages, images.motion, "motion");
  LoadBlendedGroup(l, object_xpm, kObjectImages, images.object, "object");
  LoadBlendedGroup(l, pbutton_xpm, kPbuttonImages, images.pbutton, "pbutton");
  LoadBlended(l, legend_xpm_data, &images.legend, "legend");
  LoadBlended(l, splash_xpm_data, &images.splash, "splash");
  LoadBlended(l, speedo100_xpm_data, &images.speedo100, "speedo100");
  LoadBlended(l, speedo200_xpm_data, &images.speedo200, "speedo200");
  LoadBlended(l, speedo999_xpm_data, &images.speedo999, "speedo999");
  LoadBlended(l, dir_opened_xpm_data, &images.dir_opened, "dir_opened");
  LoadBlended(l, dir_closed_xpm_data, &images.dir_closed, "dir_closed");
  LoadBlended(l, map_icon_xpm_data, &images.map_icon, "map");
  LoadBlended(l, rubber_band_xpm_data, &images.rubber_band, "rubber band");

  // The stamps are made once more, with default attributes, only for their masks.
  for (int i = 0; i < kObjectImages; i++) {
    Pixmap again = None;
    MakeMasked(l, object_xpm[i], &again, &images.object_mask[i]);
    if (again != None) XFreePixmap(l.display, again);
    if (images.object[i] != None && images.object_mask[i] == None) {
      std::fprintf(stderr, "Error reading object pixmap %d!\n", i);
      XFreePixmap(l.display, images.object[i]);
      images.object[i] = None;
    }
  }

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
