// Box tests in signed microdegrees (a west bound above its east bound crosses 180 degrees),
// and the choice of a feature style by class code.
#pragma once
#include "vector/vector_map.h"

#include <cstdint>

// Whether an object's box and the view meet: strict overlap in latitude, touching counts
// in longitude.
bool BoxesMeet(int32_t west, int32_t south, int32_t east, int32_t north, int32_t viewWest,
               int32_t viewSouth, int32_t viewEast, int32_t viewNorth);

// Whether the object's box lies inside the view so that its points need no clipping.
bool WhollyInside(int32_t west, int32_t south, int32_t east, int32_t north, int32_t viewWest,
                  int32_t viewSouth, int32_t viewEast, int32_t viewNorth);

// 1 + the index of the first feature entry with a three-character group matching `code`
// ('*' matches any character), or 0. On a match `*entry` is that entry.
int MatchFeature(const VectorMap &map, const char *code, const StyleEntry **entry);
