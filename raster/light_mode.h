// Day, dusk and night (core, no X): which colours every map and the window show, and the
// dimming rule for maps without colour sets of their own (pictures, GeoTIFFs, vector maps,
// charts whose header lacks the set). Who draws a map reads the light; who must redraw when it
// changes registers a hook.
#pragma once
#include <cstddef>
#include <cstdint>

enum class Light { day, dusk, night };

// The light the maps are drawn in: day while a PaperLight is held.
Light CurrentLight();
// Sets the light and runs the hooks (in registration order) when it changed.
void SetCurrentLight(Light light);
using LightHook = void (*)(Light);
void OnLightChanged(LightHook hook);

// "day", "dusk", "night"; anything else is day.
const char *LightName(Light light);
Light LightFromText(const char *text);

// The computed dim colour: dusk at half brightness, night at a fifth; day unchanged.
void DimRgb(Light light, uint8_t *rgb, size_t pixels);

// Held while a map is printed: paper is read in daylight, so the print takes the day colours
// whatever the window shows. The hooks do not run.
struct PaperLight {
    PaperLight();
    ~PaperLight();
    PaperLight(const PaperLight &) = delete;
    PaperLight &operator=(const PaperLight &) = delete;
};
