// The electronic chart cell as a kind of map file: a .000 file is a cell by its name, and an
// exchange set's CATALOG.031 lists the cells found below its folder, as a chart set lists
// its panels.
#pragma once
#include "mapview/map_kinds.h"

// The kind, for the map type numbered `type`.
MapFileKind enc_file_kind(int16_t type);
