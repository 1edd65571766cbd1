// One table of operations per map type. The view and the commands go through the current
// type's table and never look at the type themselves.
#pragma once
#include <cstdint>

#include "raster/map_library.h"  // the map type values

struct CurrentMap;

struct MapDriver {
    const char *name;
    // The pixmap holds the whole image at full resolution and the view shows it from the
    // origin (image maps); otherwise the pixmap has the view's size.
    bool whole_image_pixmap;
    // The view's origin and zoom place the map (raster maps); otherwise the driver keeps its
    // own view and pans itself (vector maps).
    bool origin_view;
    // Reads calibration, loads and prepares the map; false when nothing can be shown (the
    // failure was reported), and the map is then not entered into the history.
    bool (*open)(CurrentMap &map);
    // First drawing after a successful open.
    void (*show)();
    // Renders at the current origin and zoom, then MapViewRefresh(warp). Null: the view
    // copies the pixmap itself.
    void (*draw)(int warp);
    // After a pan of the origin.
    void (*redraw)();
    // The window grew beyond the last view size. Null: nothing to do.
    void (*view_grown)();
    // Driver-kept views only: centre on a view pixel.
    void (*pan)(int x, int y);
    // A pointer rectangle (view pixels). Null: the map does not zoom to a rectangle.
    void (*zoom_to_rect)(int x1, int y1, int x2, int y2);
    void (*zoom_in)();
    void (*zoom_out)();
    void (*zoom_out4)();
};

// Tables of the four types; each type's owner defines its own.
extern const MapDriver image_map_driver;
extern const MapDriver geotiff_map_driver;
extern const MapDriver bsb_map_driver;
extern const MapDriver vector_map_driver;

// The table of app.map_type; any unknown type is treated as an image map.
const MapDriver &CurrentMapDriver();
