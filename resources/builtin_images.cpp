#include "resources/builtin_images.h"

#include <Xm/Xm.h>
#include <X11/xpm.h>

#include <cstdio>
#include <string>

BuiltinImages images;

namespace {

ImageAllocColour image_alloc = nullptr;
ImageFreeColours image_free = nullptr;

struct Loader {
  Display *display;
  Screen *screen;
  Drawable drawable;
  XpmAttributes blend;  // inexact colours (closeness 80000), "None" = toolbar background
  XpmAttributes plain;  // the defaults but for the colour allocation
  XpmColorSymbol none_symbol;
};

// XpmColorError still gives a usable pixmap (some colours were approximated).
bool Ok(int status, Pixmap pixmap) { return status >= XpmSuccess && pixmap != None; }

// libXpm takes non-const data; it only reads it.
char **Data(XpmData xpm) { return const_cast<char **>(xpm); }

// A pixmap of `image` with its size known to the toolkit: made through Motif's pixmap cache,
// so a label or button showing it never asks the server how big it is (one round trip each
// over a network display). The image is dropped from the cache at once; the pixmap stays.
Pixmap ToolkitPixmap(Loader &l, XImage *image) {
  static int serial = 0;
  const std::string name = "zarn-builtin-" + std::to_string(serial++);
  if (!XmInstallImage(image, const_cast<char *>(name.c_str()))) return None;
  const Pixmap p = XmGetPixmapByDepth(l.screen, const_cast<char *>(name.c_str()),
                                      BlackPixelOfScreen(l.screen), WhitePixelOfScreen(l.screen),
                                      image->depth);
  XmUninstallImage(image);
  return p == XmUNSPECIFIED_PIXMAP ? None : p;
}

// A one-bit pixmap of a shape mask image, as libXpm would make it.
Pixmap MaskPixmap(Loader &l, XImage *shape) {
  const Pixmap p = XCreatePixmap(l.display, l.drawable, shape->width, shape->height, 1);
  GC gc = XCreateGC(l.display, p, 0, nullptr);
  XPutImage(l.display, p, gc, shape, 0, 0, 0, 0, shape->width, shape->height);
  XFreeGC(l.display, gc);
  return p;
}

// With the blend attributes; the mask too when `mask` is given ("None" is transparent in it
// whatever pixel the image shows there).
Pixmap MakeBlended(Loader &l, XpmData xpm, Pixmap *mask = nullptr) {
  XImage *image = nullptr, *shape = nullptr;
  const int status = XpmCreateImageFromData(l.display, Data(xpm), &image, mask ? &shape : nullptr,
                                            &l.blend);
  Pixmap pixmap = None;
  if (status >= XpmSuccess && image) pixmap = ToolkitPixmap(l, image);
  if (mask) *mask = pixmap != None && shape ? MaskPixmap(l, shape) : None;
  if (image) XDestroyImage(image);
  if (shape) XDestroyImage(shape);
  return pixmap;
}

// Default attributes, with the mask. Returns the status for messages that print it.
int MakeMasked(Loader &l, XpmData xpm, Pixmap *pixmap, Pixmap *mask) {
  *pixmap = None;
  *mask = None;
  int status = XpmCreatePixmapFromData(l.display, l.drawable, Data(xpm), pixmap, mask, &l.plain);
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

// The toolbar group's loader, kept for the pictures of buttons that features register.
Loader toolbar_loader;
bool have_toolbar_loader = false;

}  // namespace

Pixmap MakeToolbarImage(XpmData xpm, const char *what) {
  if (!have_toolbar_loader || !xpm) return None;
  Pixmap p = None;
  LoadBlended(toolbar_loader, xpm, &p, what);
  return p;
}

void SetImageColourAllocator(ImageAllocColour alloc, ImageFreeColours free) {
  image_alloc = alloc;
  image_free = free;
}

void LoadBuiltinImages(Widget w, Pixel toolbar_background) {
  Loader l{};
  l.display = XtDisplay(w);
  Screen *screen = XtScreen(w);
  l.screen = screen;
  l.drawable = XtIsRealized(w) ? XtWindow(w) : RootWindowOfScreen(screen);

  l.none_symbol.name = nullptr;
  l.none_symbol.value = const_cast<char *>("None");
  l.none_symbol.pixel = toolbar_background;
  // Every colour goes through the installed allocator (the display's colour cache): each
  // allocated once per run, with no request at all on TrueColor.
  const unsigned long kCached = image_alloc && image_free ? XpmAllocColor | XpmFreeColors : 0;
  l.plain.valuemask = kCached;
  l.plain.alloc_color = image_alloc;
  l.plain.free_colors = image_free;
  // libXpm reads the whole colormap for every image that names a closeness; the installed
  // allocator already gives the nearest colour when a colormap is full, so it needs none.
  l.blend.valuemask = XpmVisual | XpmColormap | XpmDepth | XpmExactColors | XpmColorSymbols |
                      (kCached ? kCached : XpmCloseness);
  l.blend.alloc_color = image_alloc;
  l.blend.free_colors = image_free;
  l.blend.visual = DefaultVisualOfScreen(screen);
  l.blend.colormap = DefaultColormapOfScreen(screen);
  l.blend.depth = DefaultDepthOfScreen(screen);
  l.blend.closeness = 80000;
  l.blend.exactColors = False;
  l.blend.colorsymbols = &l.none_symbol;
  l.blend.numsymbols = 1;

  LoadBlendedGroup(l, toolbar_xpm, kToolbarImages, images.toolbar, "toolbar");
  toolbar_loader = l;
  toolbar_loader.blend.colorsymbols = &toolbar_loader.none_symbol;
  have_toolbar_loader = true;
  LoadBlendedGroup(l, help_toolbar_xpm, kHelpToolbarImages, images.help_toolbar,
                   "help toolbar");
  LoadBlendedGroup(l, feature_xpm, kFeatureImages, images.feature, "feature");
  LoadBlendedGroup(l, motion_xpm, kMotionImages, images.motion, "motion");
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

  // The stamps: blended into the toolbar background, with their masks, in one go.
  for (int i = 0; i < kObjectImages; i++) {
    images.object[i] = MakeBlended(l, object_xpm[i], &images.object_mask[i]);
    if (images.object[i] == None || images.object_mask[i] == None) {
      std::fprintf(stderr, "Error reading object pixmap %d!\n", i);
      if (images.object[i] != None) XFreePixmap(l.display, images.object[i]);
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
