// Turning a RasterImage into pixels of the X display: colour allocation that copes with a full
// colormap, a per-visual colour context, and the one XPutImage per drawing.
#pragma once
#include "raster/raster_image.h"

#include <X11/Intrinsic.h>

#include "shell/colours.h"

struct ColourCell;
struct ColourContext;

// The colour context of the shell's visual (made once per display and visual, then reused).
ColourContext *colour_context_new(Widget shell);
unsigned long colour_context_pixel(ColourContext *ctx, XColor *colour);
bool colour_context_grey(const ColourContext *ctx);
bool colour_context_truecolor(const ColourContext *ctx);
int colour_context_entries(const ColourContext *ctx);

// Draws image columns first_col, first_col + step, ... (at most max_cols of them) of every
// image row into `pixmap` at (0, 0), after grey conversion and palette compaction when the
// "nicecol" preference asks for them (compaction on colormap visuals only, where it saves
// cells). Colours come from the display's colour cache. Takes the image over.
// Returns false when nothing could be drawn (XImage creation failed).
bool raster_render(RasterImagePtr image, Widget w, Pixmap pixmap, int first_col, int step,
                   int max_cols);

// Whether the "be nice to the colour map" preference is on (read from the profile).
bool raster_nicecol();
