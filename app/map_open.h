// Opening the current map (app.current_map with app.map_type) and the map history.
#pragma once

// Loads the map's description (or its chart panel), resets origin, zoom and calibration,
// and hands the map to MapViewOpen.
void open_current_map();

// Makes `name` the [Maps] "current" entry, shifting the previous ones to map1 .. map5;
// nothing changes when it is already current.
void note_map_history(const char *name);

// A function open_current_map calls once before the next map is loaded.
void set_map_release_hook(void (*hook)());
