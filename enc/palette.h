// The chart's colour sets. Day is a paper chart's: buff land, white deep water, blues
// deepening toward the shore, green drying banks. Dusk and night keep the same order of
// shades at falling brightness, so that the bands read alike and the screen does not spoil
// the eye's adaptation to the dark.
#pragma once
#include <cstdint>

enum class ChartPalette { day, dusk, night };

enum ChartColour : int {
    kNoData,
    kDrying,
    kVeryShallow,   // below the shallow contour
    kShallow,       // below the safety contour
    kMedium,        // below the deep contour
    kDeep,
    kLand,
    kBuiltUp,
    kCoast,
    kContour,
    kSafetyContour,
    kSoundShallow,  // soundings at or above the safety depth
    kSoundDeep,
    kChartBlack,
    kBoundary,      // restricted areas, cables, pipelines, anchorages (magenta on paper)
    kFairway,
    kUnsurveyed,
    kStructure,     // bridges, piers, pontoons
    // The paint colours of buoys, beacons and lights, by the standard's COLOUR numbers 1..13.
    kPaintWhite, kPaintBlack, kPaintRed, kPaintGreen, kPaintBlue, kPaintYellow, kPaintGrey,
    kPaintBrown, kPaintAmber, kPaintViolet, kPaintOrange, kPaintMagenta, kPaintPink,
    kChartColourCount
};

struct Rgb {
    uint8_t r, g, b;
};

Rgb ChartRgb(ChartPalette p, ChartColour c);
// "day", "dusk", "night"; anything else is day.
ChartPalette PaletteFromText(const char *text);
const char *PaletteName(ChartPalette p);
// The paint colour of a COLOUR value (1 white ... 13 pink); kChartBlack for others.
ChartColour PaintColour(int colour);
