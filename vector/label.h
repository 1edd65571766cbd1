// City labels from the places file, placed so that no two labels overlap.
#pragma once
#include "canvas/canvas.h"
#include "vector/vector_map.h"

#include <vector>

struct LabelBox {
    int x, y, w, h;
};

// Places one label for the position (microdegrees): with a point block that draws, a dot and
// the first of six boxes around it that meets no box in `placed`; without one, centred.
// Returns false when no box was free (an empty box at the point is recorded then).
bool PlaceLabel(VectorCanvas &c, const VectorMap &map, int32_t lat, int32_t lon, LabelFont font,
                const char *name, int len, const StyleBlock &point, std::vector<LabelBox> &placed);

// Labels the largest of the first places in view of "places.dat" in the data directory.
void LabelCities(VectorCanvas &c, const VectorMap &map, const StyleEntry &cities);

// The number of labels a view of this size holds.
inline int LabelLimit(int width, int height) { return (width / 100) * (height / 100) + 10; }
