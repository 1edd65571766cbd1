// Pixmaps of the built-in images, made once at start-up for the default visual and
// colormap. Every Pixmap is None when its image failed to load (its message went to
// standard error); callers leave out what is missing.
#pragma once

#include <X11/Intrinsic.h>

#include "resources/builtin_images_data.h"

struct BuiltinImages {
  Pixmap toolbar[kToolbarImages];
  Pixmap help_toolbar[kHelpToolbarImages];
  Pixmap motion[kMotionImages];
  Pixmap rubber_band;  // 8 x 1 tile

  // Made with their transparency masks.
  Pixmap mark[kMarkImages];
  Pixmap mark_mask[kMarkImages];
  Pixmap bulls, bulls_mask;        // map pointer, hot spot (15, 15)
  Pixmap waypoint, waypoint_mask;  // 9 x 9

  Pixmap checker;  // 8 x 8 one-bit checkerboard stipple
};

extern BuiltinImages images;

// Loads every built-in image. The toolbar-like groups get the colour symbol "None" as
// toolbar_background, so their transparent parts blend with the window behind them.
// Call once, after the widget is realised.
void LoadBuiltinImages(Widget w, Pixel toolbar_background);
