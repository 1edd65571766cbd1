// Opening the current map (app.current_map with app.map_type) and the timers that do it.
#pragma once

// Loads the map's description (or lets a type that opens its files by name open it), resets
// origin, zoom and calibration, and hands the map to MapViewOpen. The previous map's driver
// lets go of its map first.
void open_current_map();

// The start-up timer: the first map 100 ms after the loop started, then the first-map work
// of the subsystems (map objects read) and the map-opened work.
void StartFirstMapTimer();
// Opens the current map 100 ms from now (after the map selection dialog chose one).
void StartReloadTimer();
