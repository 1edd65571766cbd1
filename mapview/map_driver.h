// One table of operations per map type, registered by the subsystem that owns the type.
// The view, the commands and every other subsystem go through the current map's table and
// never look at the type themselves.
#pragma once
#include <cstdint>
#include <string>

#include "mapview/map_types.h"
#include <string_view>

struct CurrentMap;
struct PrintJob;

// Answers of MapDriver::takes_description.
enum : int { kNotMine = 0, kTakes = 1, kRefuses = -1 };

struct MapDriver {
    const char *name = "";
    // The pixmap holds the whole image at full resolution and the view shows it from the
    // origin (image maps); otherwise the pixmap has the view's size.
    bool whole_image_pixmap = false;
    // The view's origin and zoom place the map (raster maps); otherwise the driver keeps its
    // own view and pans itself, and any position can be brought into view (vector maps).
    bool origin_view = true;
    // The Calibrate Map dialog can calibrate it, and whether the two points are then written
    // into the map's description file (a chart has none: its REF points are its own).
    bool can_calibrate = true;
    bool calibration_in_description = true;

    // Opening. A type whose maps are files of their own (a chart panel) opens the map name
    // itself: the name may be rewritten to the form the history keeps, and the title comes
    // back. False when it cannot be read (errno tells why when a system call failed).
    bool (*open_named)(std::string &name, std::string &title) = nullptr;
    // What the user is told when open_named fails (the system's error follows it).
    const char *open_error = "Can't read the map file!\n";
    // A type whose maps come with a description: whether this description is one of its maps
    // (kTakes), is not (kNotMine), or is but cannot be opened (kRefuses: the reason was shown,
    // and no other type tries it). It may load the map's data here.
    int (*takes_description)(CurrentMap &map) = nullptr;
    // Reads calibration, loads and prepares the map; false when nothing can be shown (the
    // failure was reported), and the map is then not entered into the history.
    bool (*open)(CurrentMap &map) = nullptr;
    // The next map is about to open: let go of what this one holds. Null: nothing held.
    void (*close)() = nullptr;

    // First drawing after a successful open.
    void (*show)() = nullptr;
    // Renders at the current origin and zoom, then MapViewRefresh(warp). Null: the view
    // copies the pixmap itself.
    void (*draw)(int warp) = nullptr;
    // After a pan of the origin.
    void (*redraw)() = nullptr;
    // The window grew beyond the last view size. Null: nothing to do.
    void (*view_grown)() = nullptr;
    // Driver-kept views only: centre on a view pixel.
    void (*pan)(int x, int y) = nullptr;
    // A pointer rectangle (view pixels). Null: the map does not zoom to a rectangle.
    void (*zoom_to_rect)(int x1, int y1, int x2, int y2) = nullptr;
    // Null: the command rings the bell.
    void (*zoom_in)() = nullptr;
    void (*zoom_out)() = nullptr;
    void (*zoom_out4)() = nullptr;

    // Conversions between positions and view pixels. Null: the linear calibration of the
    // description's two points (image and GeoTIFF maps).
    void (*to_view)(double lat, double lon, int32_t *vx, int32_t *vy) = nullptr;
    void (*to_latlon)(int vx, int vy, double *lat, double *lon) = nullptr;

    // Prints the visible map into the job. Null: the map cannot be printed (the bell).
    bool (*print)(PrintJob &job) = nullptr;
};

// The owner of a built-in map type installs its table (from a static registration block); a
// second table for a type is refused at start-up.
void RegisterMapDriver(int16_t type, const MapDriver *driver);

// A map type of a feature's own, registered by name from its folder: its number is given here
// (from kFirstRegisteredMapType up). A name registered twice is refused at start-up. A type
// whose files are maps by themselves also registers its kind (mapview/map_kinds.h) with this
// number.
int16_t RegisterMapType(const char *name, const MapDriver *driver);

// The number of a registered type, -1 when there is none of that name.
int16_t MapTypeNamed(const char *name);

// The table of a type; a type nobody registered gets a table whose every command rings the
// bell and whose maps never open.
const MapDriver &MapDriverFor(int16_t type);

// The table of app.map_type.
const MapDriver &CurrentMapDriver();

// The type the description of `map` gives: the first registered type, from the highest
// number down, that takes it; else the map library's reading of the description. -1 when a
// type refused it (its reason was shown).
int16_t MapTypeForDescription(CurrentMap &map);
