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
inline constexpr int kFeatureImages = 13;
inline constexpr int kObjectImages = 16;
inline constexpr int kPbuttonImages = 6;

// Toolbar images, in the order of the toolbar table.
enum ToolbarImage {
  TB_OPEN, TB_SAVE, TB_PRINT, TB_DRAW, TB_STAMP, TB_ROUTE, TB_MEASURE, TB_ADDRESS,
  TB_LEGEND, TB_DIRECTIONS, TB_OVERVIEW, TB_ZIP, TB_PHONE, TB_PLACE, TB_ZOOM_IN,
  TB_ZOOM_OUT, TB_ZOOM_OUT4, TB_TRACKING, TB_HELP
};

// Help window toolbar, in button order.
enum HelpToolbarImage { HLP_BACK, HLP_NEXT_CHAPTER, HLP_PREV_CHAPTER, HLP_FIND, HLP_EXIT };

// Marks: 0..2 are the red, yellow and green position rings; 3 a blue ring, 4 a white ring,
// 5 a cross-hair ring (all 16 x 16); 6 the 10 x 11 track-log recording dot, whose
// picture lies in its top-left 9 x 9 pixels.
enum MarkImage { MARK_RED, MARK_YELLOW, MARK_GREEN, MARK_BLUE, MARK_WHITE, MARK_CROSS,
                 MARK_RECORDING };

// Map feature samples (39 x 23), in the rows of the map features dialog.
enum FeatureImage {
  FEAT_MAJOR_ROADS, FEAT_MINOR_ROADS, FEAT_ROAD_NAMES, FEAT_ROUTE_SYMBOLS, FEAT_MAJOR_PLACES,
  FEAT_MINOR_PLACES, FEAT_MAJOR_WATERS, FEAT_MINOR_WATERS, FEAT_WATER_NAMES, FEAT_RAILROADS,
  FEAT_URBANS, FEAT_MAP_TINTS, FEAT_ZIP_CODES
};

// Stamp symbols (16 x 16); the stamp index of the object file is the array index.
enum ObjectImage {
  OBJ_IMG_ANCHOR, OBJ_IMG_FLAG, OBJ_IMG_TENT, OBJ_IMG_HOUSE, OBJ_IMG_CHURCH, OBJ_IMG_FUEL,
  OBJ_IMG_FOOD, OBJ_IMG_HOSPITAL, OBJ_IMG_AIRPORT, OBJ_IMG_PARKING, OBJ_IMG_FISH,
  OBJ_IMG_TREE, OBJ_IMG_PEAK, OBJ_IMG_CAMERA, OBJ_IMG_STAR, OBJ_IMG_DANGER
};

// Track-log playback buttons (16 x 16). "cont" shows PB_CONT_STOP while playback stops
// at each section end and PB_CONT_GO while it goes on.
enum PbuttonImage { PB_CONT_STOP, PB_CONT_GO, PB_REW, PB_STOP, PB_PLAY, PB_FF };

extern const XpmData toolbar_xpm[kToolbarImages];
extern const XpmData help_toolbar_xpm[kHelpToolbarImages];
extern const XpmData motion_xpm[kMotionImages];
extern const XpmData mark_xpm[kMarkImages];
extern const XpmData feature_xpm[kFeatureImages];
extern const XpmData object_xpm[kObjectImages];
extern const XpmData pbutton_xpm[kPbuttonImages];
extern const XpmData legend_xpm_data;       // 200 x 357
extern const XpmData splash_xpm_data;       // 293 x 239
extern const XpmData speedo100_xpm_data;    // 162 x 162 dials, full scale 100, 200, 1000
extern const XpmData speedo200_xpm_data;
extern const XpmData speedo999_xpm_data;
extern const XpmData dir_opened_xpm_data;   // 16 x 16 map selection tree icons
extern const XpmData dir_closed_xpm_data;
extern const XpmData map_icon_xpm_data;
extern const XpmData bulls_xpm_data;        // 32 x 32, hot spot (15, 15)
extern const XpmData waypoint_xpm_data;     // 9 x 9
extern const XpmData rubber_band_xpm_data;  // 8 x 1, #0000ff

// The 8 x 8 one-bit checkerboard stipple, one byte per row (least significant bit first).
extern const unsigned char checker_bits[8];
inline constexpr int kCheckerSize = 8;

// Width and height from an XPM array's header line; false when it cannot be read.
bool xpm_image_size(XpmData xpm, int *width, int *height);
