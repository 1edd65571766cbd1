// AppState: the one global record through which the viewer's subsystems share the main
// window's widgets, paths, switches and the map view's state. Subsystems that need more
// fields add them here, each with a comment naming its owner.
#pragma once
#include <X11/Intrinsic.h>
#include <Xm/Xm.h>
#include <cstdint>
#include <string>

// One-byte switches: filled from X resources, then mostly replaced from the profile.
struct AppResources {
    Boolean menubar;
    Boolean toolbar;
    Boolean toohelp;
    Boolean statusbar;
    Boolean grids;
    Boolean instruments;
    Boolean speedometer;
    Boolean aspeedometer;
    Boolean position;
    Boolean utmpos;
    Boolean nicecol;
    Boolean pdebug;
    Boolean useutc;
};

struct AppState {
    // Main window (start-up).
    Widget toplevel = nullptr;
    XtAppContext app_context = nullptr;
    Widget main_w = nullptr;
    Widget menubar = nullptr;
    Widget toolbar = nullptr;
    Widget work_area = nullptr;
    Widget draw_w = nullptr;
    Widget statusbar = nullptr;
    Widget text_1 = nullptr;   // pointer read-out and tool help texts
    Widget text_2 = nullptr;   // track log recording indicator
    Widget text_3 = nullptr;   // scale bar drawing area
    GC text_1_gc = nullptr, text_2_gc = nullptr, text_3_gc = nullptr;

    // Fonts loaded at start-up for the instrument windows.
    XFontStruct *big_font = nullptr;     // large lucida, "fixed" when it is missing
    XFontStruct *small_font = nullptr;   // "fixed"
    XmFontList big_font_list = nullptr;  // tag "BigFont", from big_font

    std::string profile_path;  // "$HOME/zarn.ini"
    std::string mapdir;        // raster map directory
    std::string vmapdir;       // vector map directory
    std::string current_map;   // file name, relative to mapdir, of the map to open
    int coord_format = 0;      // 0 d-m-s, 1 d-m.m, 2 d.d, 3 UTM
    int units = 1;             // 1 english, 2 metric, 3 nautical
    AppResources res{};

    // Map view.
    int16_t map_type = 0;      // 0 image, 1 GeoTIFF, 2 BSB chart, 3 vector
    int32_t origin_x = 0;      // map pixel at the view's top-left (raster maps), never negative;
                               // 32-bit so charts beyond 32767 pixels are reachable
    int32_t origin_y = 0;
    int16_t zoom = 1;          // 1..12 map pixels per view pixel (raster maps)
    uint16_t view_width = 0;
    uint16_t view_height = 0;
    int32_t saved_origin_x = 0;  // origin before the last pan, for the pointer warp
    int32_t saved_origin_y = 0;
};

extern AppState app;

// The main window's title: "Kelvor Map Viewer - [text]".
void SetMainTitle(const char *text);
