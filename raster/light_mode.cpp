#include "raster/light_mode.h"

#include <cstring>
#include <vector>

namespace {
Light current = Light::day;
int paper = 0;
std::vector<LightHook> &hooks()
{
    static std::vector<LightHook> h;
    return h;
}
}  // namespace

Light CurrentLight() { return paper > 0 ? Light::day : current; }

PaperLight::PaperLight() { ++paper; }
PaperLight::~PaperLight() { --paper; }

void SetCurrentLight(Light light)
{
    if (light == current) return;
    current = light;
    for (LightHook h : hooks()) h(light);
}

void OnLightChanged(LightHook hook) { hooks().push_back(hook); }

const char *LightName(Light light)
{
    return light == Light::dusk ? "dusk" : light == Light::night ? "night" : "day";
}

Light LightFromText(const char *text)
{
    if (text && std::strcmp(text, "dusk") == 0) return Light::dusk;
    if (text && std::strcmp(text, "night") == 0) return Light::night;
    return Light::day;
}

void DimRgb(Light light, uint8_t *rgb, size_t pixels)
{
    if (light == Light::day) return;
    // Integer scale by a table: one lookup a byte, no division in the loop.
    const unsigned den = light == Light::dusk ? 2 : 5;
    uint8_t table[256];
    for (unsigned v = 0; v < 256; ++v) table[v] = uint8_t(v / den);
    for (size_t i = 0; i < pixels * 3; ++i) rgb[i] = table[rgb[i]];
}
