// Opening the current map (app.current_map with app.map_type) and the map history.
#pragma once

// Loads the map's description (or its chart panel), resets origin, zoom and calibration,
// and hands the map to MapViewOpen.
void open_current_map();

// A function open_current_map calls once before the next map is loaded.
void set_map_release_hook(void (*hook)());
