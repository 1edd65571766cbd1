#include "enc/palette.h"

#include <strings.h>

namespace {

// Day: our own shades for a paper chart's look.
constexpr Rgb kDay[kChartColourCount] = {
    {196, 196, 196},   // no data
    {150, 186, 128},   // drying
    {120, 170, 225},   // very shallow
    {160, 198, 240},   // shallow
    {208, 228, 250},   // medium
    {252, 252, 252},   // deep
    {238, 214, 160},   // land
    {200, 170, 110},   // built-up
    {40, 40, 40},      // coast
    {110, 120, 130},   // contour
    {20, 20, 20},      // safety contour
    {0, 0, 0},         // sounding, shallow
    {120, 128, 136},   // sounding, deep
    {0, 0, 0},         // chart black
    {190, 40, 170},    // boundary
    {150, 80, 190},    // fairway
    {170, 170, 170},   // unsurveyed
    {96, 96, 96},      // structure
    {255, 255, 255}, {0, 0, 0}, {220, 30, 40}, {20, 160, 60}, {40, 80, 220}, {250, 220, 30},
    {130, 130, 130}, {140, 90, 40}, {250, 180, 40}, {150, 60, 200}, {250, 140, 20}, {220, 40, 200},
    {250, 170, 200},
};

// The darker sets scale each day shade, then lift what must stay legible on a dark screen.
Rgb scaled(Rgb c, int percent)
{
    return {static_cast<uint8_t>(c.r * percent / 100), static_cast<uint8_t>(c.g * percent / 100),
            static_cast<uint8_t>(c.b * percent / 100)};
}

}  // namespace

Rgb ChartRgb(ChartPalette p, ChartColour c)
{
    if (c < 0 || c >= kChartColourCount) c = kChartBlack;
    if (p == ChartPalette::day) return kDay[c];
    const bool dusk = p == ChartPalette::dusk;
    switch (c) {
    // Deep water goes darkest: at night the deep water is the darkest shade and the shallows
    // lighter, so the danger still stands out.
    case kDeep: return dusk ? Rgb{70, 78, 92} : Rgb{8, 10, 16};
    case kMedium: return dusk ? Rgb{62, 84, 116} : Rgb{12, 20, 36};
    case kShallow: return dusk ? Rgb{58, 92, 136} : Rgb{16, 30, 54};
    case kVeryShallow: return dusk ? Rgb{52, 100, 156} : Rgb{22, 40, 72};
    case kDrying: return dusk ? Rgb{70, 100, 60} : Rgb{24, 36, 20};
    case kLand: return dusk ? Rgb{120, 106, 78} : Rgb{40, 34, 22};
    case kBuiltUp: return dusk ? Rgb{100, 84, 56} : Rgb{34, 26, 16};
    case kNoData: return dusk ? Rgb{60, 60, 60} : Rgb{20, 20, 20};
    case kUnsurveyed: return dusk ? Rgb{80, 80, 80} : Rgb{28, 28, 28};
    case kCoast:
    case kChartBlack:
    case kSafetyContour:
    case kSoundShallow: return dusk ? Rgb{230, 230, 230} : Rgb{150, 150, 150};
    case kContour:
    case kSoundDeep: return dusk ? Rgb{150, 156, 164} : Rgb{80, 84, 90};
    case kPaintBlack: return dusk ? Rgb{20, 20, 20} : Rgb{10, 10, 10};
    default: return scaled(kDay[c], dusk ? 80 : 50);
    }
}

ChartPalette PaletteFromText(const char *t)
{
    if (t && strcasecmp(t, "dusk") == 0) return ChartPalette::dusk;
    if (t && strcasecmp(t, "night") == 0) return ChartPalette::night;
    return ChartPalette::day;
}

const char *PaletteName(ChartPalette p)
{
    return p == ChartPalette::dusk ? "dusk" : p == ChartPalette::night ? "night" : "day";
}

ChartColour PaintColour(int colour)
{
    return colour >= 1 && colour <= 13 ? static_cast<ChartColour>(kPaintWhite + colour - 1) : kChartBlack;
}
