#include "vector/vector_draw.h"

#include "vector/datasets.h"
#include "vector/drawtool.h"
#include "vector/projection.h"

#include <cstring>

namespace {

template <int N>
void make_gcs(VectorCanvas &c, StyleTable<N> &t)
{
    for (int i = 0; i < t.count; ++i) {
        StyleEntry &e = t.entry[i];
        if (!e.enabled) continue;
        c.MakeStyleGC(e.line);
        c.MakeStyleGC(e.fill);
        c.MakeStyleGC(e.point);
    }
}

}  // namespace

void VectorDraw(VectorCanvas &c, VectorMap &map, int width, int height, double centreLat,
                double centreLon, double lonSpan, double latSpan, const char *profile)
{
    map.datasets.clear();
    map.layers.clear();
    map.features.clear();
    map.errors.clear();
    map.damage.clear();
    map.gridSpacingPixels = 0;
    map.centerLat = float(centreLat);
    map.centerLon = float(centreLon);
    map.lonSpan = float(lonSpan);
    map.latSpan = float(latSpan);
    map.width = width;
    map.height = height;
    map.vertex_buffer.resize(kVertexBufferSize);
    map.points.reserve(kPolygonPointLimit);

    SetupProjection(map);
    ReadConfig(map, profile);
    c.ReleaseStyleGCs();
    make_gcs(c, map.datasets);
    make_gcs(c, map.layers);
    make_gcs(c, map.features);
    DrawDatasets(c, map);
    // The coordinates along the edges are written whenever a grid style is enabled, with or
    // without the grid's lines.
    for (int i = 0; i < map.datasets.count; ++i)
        if (map.datasets.entry[i].enabled && std::strcmp(map.datasets.entry[i].name, "GRID") == 0) {
            DrawGridLabels(c, map);
            break;
        }
    // The buffer goes back to its first size, so one huge object does not keep memory.
    map.vertex_buffer.resize(kVertexBufferSize);
    map.vertex_buffer.shrink_to_fit();
}
