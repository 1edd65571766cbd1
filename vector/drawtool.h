// Drawing of object geometry, the globe outline and the coordinate grid in window pixels.
#pragma once
#include "canvas/canvas.h"
#include "vector/vector_map.h"
#include "vector/vmap_records.h"

// `box` is the object's summary box: an object wholly inside the view is not clipped.
void DrawLines(VectorCanvas &c, VectorMap &map, const ObjectHeader &object, const MicroBox &box,
               const StyleBlock &line);
void DrawPolygon(VectorCanvas &c, VectorMap &map, const ObjectHeader &object, const MicroBox &box,
                 const StyleBlock &fill, const StyleBlock &line);
void DrawPoint(VectorCanvas &c, const VectorMap &map, const SummaryRecord &record,
               const StyleBlock &point);
void DrawGlobe(VectorCanvas &c, VectorMap &map, const StyleBlock &fill);
void DrawGrid(VectorCanvas &c, VectorMap &map, const StyleBlock &line);
void DrawGridLabels(VectorCanvas &c, const VectorMap &map);

// The grid spacing in microdegrees for the view's resolution.
int GridSpacing(const VectorMap &map);
