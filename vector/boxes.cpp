#include "vector/boxes.h"

bool BoxesMeet(int32_t west, int32_t south, int32_t east, int32_t north, int32_t viewWest,
               int32_t viewSouth, int32_t viewEast, int32_t viewNorth)
{
    if (!(south < viewNorth && viewSouth < north)) return false;
    const bool obj_crosses = west > east, view_crosses = viewWest > viewEast;
    if (!obj_crosses && !view_crosses) return viewWest <= east && west <= viewEast;
    if (obj_crosses && view_crosses) return true;
    if (view_crosses) return viewWest <= east || west <= viewEast;
    return west <= viewEast || viewWest <= east;
}

bool WhollyInside(int32_t west, int32_t south, int32_t east, int32_t north, int32_t viewWest,
                  int32_t viewSouth, int32_t viewEast, int32_t viewNorth)
{
    if (!(viewSouth <= south && north <= viewNorth)) return false;
    const bool obj_crosses = west > east, view_crosses = viewWest > viewEast;
    // An object that crosses 180 degrees itself must fit on both sides of it.
    if (view_crosses && obj_crosses) return west > viewWest && east < viewEast;
    if (view_crosses) return west > viewWest || east < viewEast;
    if (obj_crosses) return false;
    return viewWest < west && east < viewEast;
}

int MatchFeature(const VectorMap &map, const char *code, const StyleEntry **entry)
{
    for (int i = 0; i < map.features.count; ++i) {
        const char *name = map.features.entry[i].name;
        for (const char *g = name; g[0] && g[1] && g[2]; g += 3) {
            bool match = true;
            for (int k = 0; k < 3 && match; ++k) match = g[k] == '*' || g[k] == code[k];
            if (match) {
                if (entry) *entry = &map.features.entry[i];
                return i + 1;
            }
        }
    }
    return 0;
}
