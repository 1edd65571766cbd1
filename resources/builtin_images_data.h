// The built-in images as compiled-in XPM data. No X header: tools and tests read the
// arrays directly; the X layer (builtin_images.h) turns them into pixmaps.
#pragma once

#include <cstddef>

// XPM data as C arrays of lines: the header "w h ncolors cpp [xhot yhot]", the colour
// table, then one line per row.
using XpmData = const char *const *;

inline constexpr int kToolbarImages = 19;
inline constexpr int kHelpToolbarImages = 5;
inline constexpr int kMotionImages = 6;
inline constexpr int kMarkImages = 7;

// Toolbar images, in the order of the toolbar table.
enum ToolbarImage {
  TB_OPEN, TB_SAVE, TB_PRINT, TB_DRAW, TB_STAMP, TB_ROUTE, TB_MEASURE, TB_ADDRESS,
  TB_LEGEND, TB_DIRECTIONS, TB_OVERVIEW, TB_ZIP, TB_PHONE, TB_PLACE, TB_ZOOM_IN,
  TB_ZOOM_OUT, TB_ZOOM_OUT4, TB_TRACKING, TB_HELP
};

// Help window toolbar, in button order.
enum HelpToolbarImage { HLP_BACK, HLP_NEXT_CHAPTER, HLP_PREV_CHAPTER, HLP_FIND, HLP_EXIT };

// Marks: 0..2 are the red, yellow and green position rings; 3 a cyan ring, 4 a white ring,
// 5 a cross-hair ring (all 16 x 16); 6 the 10 x 11 track-log recording dot, whose
// picture lies in its top-left 9 x 9 pixels.
enum MarkImage { MARK_RED, MARK_YELLOW, MARK_GREEN, MARK_CYAN, MARK_WHITE, MARK_CROSS,
                 MARK_RECORDING };

extern const XpmData toolbar_xpm[kToolbarImages];
extern const XpmData help_toolbar_xpm[kHelpToolbarImages];
extern const XpmData motion_xpm[kMotionImages];
extern const XpmData mark_xpm[kMarkImages];
extern const XpmData bulls_xpm_data;        // 32 x 32, hot spot (15, 15)
extern const XpmData waypoint_xpm_data;     // 9 x 9
extern const XpmData rubber_band_xpm_data;  // 8 x 1, #0000ff

// The 8 x 8 one-bit checkerboard stipple, one byte per row (least significant bit first).
extern const unsigned char checker_bits[8];
inline constexpr int kCheckerSize = 8;

// Width and height from an XPM array's header line; false when it cannot be read.
bool xpm_image_size(XpmData xpm, int *width, int *height);
