// Walking the vector data directory: datasets in configuration order, the tiles that meet
// the view, the enabled layers of each tile, and the objects of each layer.
#pragma once
#include "canvas/canvas.h"
#include "vector/vector_map.h"

#include <string>

void DrawDatasets(VectorCanvas &c, VectorMap &map);
// `dir` ends with a slash; layers are drawn in table order where "NAME.lyr" exists.
void DrawLayers(VectorCanvas &c, VectorMap &map, const std::string &dir);
// `path` is the tile directory plus the layer name (".sum" and ".obj" are added).
void DrawObjects(VectorCanvas &c, VectorMap &map, const std::string &path, const StyleEntry &layer);
