// Drawing the AIS targets onto any drawable through any projection: the overlay draws them on
// the map view, the benchmark on a window of its own.
#pragma once
#include "ais/ais_view.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

enum AisPaint { kAisClassA, kAisClassB, kAisAid, kAisBase, kAisLost, kAisDanger, kAisPaints };
inline constexpr const char *kAisPaintNames[kAisPaints] = {"forest green", "dark orange", "magenta", "blue",
                                                           "grey50", "red"};

struct AisPaints {
    GC gc = nullptr;
    unsigned long pixel[kAisPaints] = {};
    bool font = false;   // the GC has a font for the names
};

struct AisProjection {
    void (*to_screen)(double lat, double lon, int16_t *x, int16_t *y);
    int width, height;
};

struct AisDrawn {
    std::uint32_t mmsi;
    int16_t x, y;
};

// Draws every row's target; `out` gets where each was drawn.
void AisDrawTargets(Display *d, Drawable win, const AisPaints &paints, const AisProjection &proj,
                    const AisView &v, bool names, std::vector<AisDrawn> &out);
