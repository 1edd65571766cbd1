// The GeoTIFF map type's entry for the map open procedure.
#pragma once

struct CurrentMap;

// Loads the TIFF named by line 2 of the map's description from the map directory; on
// failure shows the loader's message and returns false.
bool geotiff_load(CurrentMap &map);
