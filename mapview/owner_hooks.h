// Calls from the map view, the pointer actions and the file dialog into subsystems that are
// not in the tree yet. Each has a do-nothing body in owner_hooks.cpp; the owner deletes that
// body (and its line here, in favour of its own header) when its subsystem lands.
#pragma once
#include <X11/Xlib.h>

#include <string>

struct CurrentMap;

// Colour allocation and geo-referencing, from the raster maps.
#include "raster/georef_view.h"
#include "raster/raster_render.h"

// Overlays redrawn after every repaint: the GPS position marker (gps/tracking.h), objects
// and the locate cross-hair (app/later_hooks.h).
#include "gps/tracking.h"

// Status bar read-out of the pointer position.
#include "geo/locate_dialog.h"

// Pointer input owners.
#include "raster/calibrate_dialog.h"          // calibration point entry
#include "objects/objects_view.h"         // drawing mode, marker import
#include "objects/rubber_anchor.h"      // anchor of the drawing / route rubber-band line
#include "objects/stamps.h"               // stamp placement
void route_add_point(int x, int y);         // route creation
void route_move_point(int px, int py, int x, int y);
void route_reanchor(int x, int y);          // after a pan while creating a route

// Owners of the files picked in the file dialog.
void playback_log_file(const char *path);
void record_log_file(const char *path);
void route_load_file(const char *path);
void route_write_file(const char *path);

// Chart reader: opens the panel `name` (folded to lower case in place) and gives its title.
#include "raster/bsb_driver.h"
// GeoTIFF maps: loads line2 of the map; false when it is no usable GeoTIFF.
#include "raster/geotiff_driver.h"
