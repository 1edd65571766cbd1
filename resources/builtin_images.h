// Pixmaps of the built-in images, made once at start-up for the default visual and
// colormap. Every Pixmap is None when its image failed to load (its message went to
// standard error); callers leave out what is missing.
#pragma once

#include <X11/Intrinsic.h>

#include "resources/builtin_images_data.h"

struct BuiltinImages {
  Pixmap toolbar[kToolbarImages];
  Pixmap help_toolbar[kHelpToolbarImages];
  Pixmap feature[kFeatureImages];
  Pixmap motion[kMotionImages];
  // Stamps: the pixmap has the toolbar background where the image is transparent; the
  // mask (from a second, default making) clips it when drawn on the map.
  Pixmap object[kObjectImages];
  Pixmap object_mask[kObjectImages];
  Pixmap pbutton[kPbuttonImages];
  Pixmap legend, splash;  // the splash gets its texts drawn onto it by the splash window
  Pixmap speedo100, speedo200, speedo999;
  Pixmap dir_opened, dir_closed, map_icon;
  Pixmap rubber_band;  // 8 x 1 tile

  // Made with their transparency masks.
  Pixmap mark[kMarkImages];
  Pixmap mark_mask[kMarkImages];
  // Map pointer, hot spot (15, 15). bulls_mask is one bit deep: it serves as both the
  // source and the mask of the pointer (XCreatePixmapCursor wants depth 1 for both).
  Pixmap bulls, bulls_mask;
  Pixmap waypoint, waypoint_mask;  // 9 x 9

  Pixmap checker;  // 8 x 8 one-bit checkerboard stipple
};

extern BuiltinImages images;

// Loads every built-in image. The toolbar-like groups get the colour symbol "None" as
// toolbar_background, so their transparent parts blend with the window behind them.
// Call once, after the widget is realised.
void LoadBuiltinImages(Widget w, Pixel toolbar_background);

// A picture for a button a feature adds to the toolbar, made as the toolbar's own are (its
// "None" colour is the toolbar background). None before LoadBuiltinImages, or when the data
// is not an image (its message went to standard error).
Pixmap MakeToolbarImage(XpmData xpm, const char *what);

// The colour allocator the images use (libXpm's XpmAllocColor and XpmFreeColors hooks, with
// no closure). The shell installs its colour cache here when the program starts; without
// one, libXpm allocates on its own.
using ImageAllocColour = int (*)(Display *, Colormap, char *, XColor *, void *);
using ImageFreeColours = int (*)(Display *, Colormap, Pixel *, int, void *);
void SetImageColourAllocator(ImageAllocColour alloc, ImageFreeColours free);
