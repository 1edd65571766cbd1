// The chart map type: bands of the open panel decoded straight into the view's columns, drawn
// and zoomed by the shared raster map driver.
#include "raster/bsb_driver.h"
#include "raster/bsb_kind.h"

#include "shell/app_state.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "mapview/overlays.h"
#include "shell/lifecycle.h"
#include "shell/messages.h"
#include "mapview/georef_view.h"
#include "base/file_identity.h"
#include "raster/kap.h"
#include "raster/mapping_guard.h"
#include "mapview/map_open.h"
#include "raster/raster_driver.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>

namespace {

// The chart panel the view shows; the core reader keeps none of its own.
ChartPanel shown_panel;
const ChartPanel &kap_current() { return shown_panel; }

}  // namespace

bool open_chart_panel(std::string &name, std::string &title)
{
    for (char &c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const Result<void> opened = kap_open_chart(shown_panel, app.mapdir, name);
    if (!opened) {
        // The reader's words on standard error; the map's opening shows its own message
        // with the system's error, which it takes from errno.
        if (!opened.failure().message.empty())
            std::fprintf(stderr, "%s%s", opened.failure().message.c_str(),
                         opened.failure().message.back() == '\n' ? "" : "\n");
        errno = opened.failure().system_error;
        return false;
    }
    title = kap_panel_title(shown_panel);
    app.zoom = 4;
    return true;
}

namespace {

// What the drawings of the open chart have told the user about its file, so each thing is
// said once per opening.
struct ChartFileState {
    bool damage_told = false;
};
ChartFileState chart_file;

void tell_damaged(const ChartPanel &panel)
{
    if (chart_file.damage_told) return;
    chart_file.damage_told = true;
    const std::string text = panel.file.identity().path +
                             "\nThe chart file is damaged: it is shown as far as its data goes.";
    error(text.c_str(), 0);
}

// Before a drawing reads the chart: a file replaced or cut while it was shown is opened
// again; if it keeps its size the drawing goes on from the new file, else the map is opened
// anew. False when nothing is to be drawn now.
bool chart_file_ready()
{
    const ChartPanel &panel = kap_current();
    if (!panel.mapping) return false;
    if (panel.file.identity().path.empty() || !file_identity_changed(panel.file.identity())) return true;
    const std::string path = panel.file.identity().path;
    const int32_t width = panel.width, height = panel.height;
    const Result<void> reopened = kap_reopen(shown_panel);
    if (!reopened) {
        const std::string text = path + "\nThe chart changed while it was shown and cannot be read:\n" +
                                 reopened.failure().message;
        error(text.c_str(), 0);
        return false;
    }
    chart_file.damage_told = false;
    if (kap_current().width != width || kap_current().height != height) {
        StartReloadTimer();
        return false;
    }
    return true;
}

struct BandWork {
    const ChartPanel *panel;
    RasterImage *img;
    int32_t first_row, first_col, step, rows, cols;
    KapRgb palette[256];
    int colours;
    bool damaged;
};

// Reads the palette and the rows; run under mapping_guarded, so it allocates nothing.
void decode_band(void *context)
{
    BandWork &w = *static_cast<BandWork *>(context);
    w.colours = 0;
    while (w.colours < 256 && kap_panel_rgb(*w.panel, w.colours + 1, &w.palette[w.colours])) ++w.colours;
    w.damaged = w.panel->index_rebuilt;
    // Indices beyond the palette (a damaged row) fall back to the first colour.
    const int32_t colours = std::max(1, w.colours);
    for (int32_t k = 0; k < w.rows; ++k) {
        const KapRow got = kap_panel_decode(*w.panel, w.first_row + k * w.step,
                                            &w.img->pixels[static_cast<size_t>(k) * w.cols], w.cols,
                                            w.first_col, w.step, colours);
        if (got == KapRow::bad || got == KapRow::short_) w.damaged = true;
    }
}

// Rows first_row + k x step and columns first_col + c x step of the open panel, as 0-based
// palette indices; only the view's columns are decoded.
RasterImagePtr kap_build_image(int32_t first_row, int32_t first_col, int32_t step, int32_t rows,
                               int32_t cols)
{
    if (!chart_file_ready()) return nullptr;
    // All 256 colours are allotted first; the palette's own size is known after reading.
    RasterImagePtr img = raster_image_new(cols, rows, 256);
    if (!img) {
        error(ScanlineAllocationText(kap_resolve_path(app.mapdir, curmap.file), ENOMEM).c_str(), 0);
        return nullptr;
    }
    BandWork w{&kap_current(), img.get(), first_row, first_col, step, rows, cols, {}, 0, false};
    if (!mapping_guarded(decode_band, &w)) {
        // Cut while it was read: the file is opened again as at the start of a drawing.
        if (!chart_file_ready()) return nullptr;
        w = BandWork{&kap_current(), img.get(), first_row, first_col, step, rows, cols, {}, 0, false};
        if (!mapping_guarded(decode_band, &w)) {
            kap_close(shown_panel);
            error("The chart file is being changed; it cannot be shown.", 0);
            return nullptr;
        }
    }
    // A panel without RGB/ records still draws, in black.
    const int colours = std::max(1, w.colours);
    img->colours = colours;
    img->palette.resize(static_cast<size_t>(colours) * 3);
    for (int i = 0; i < w.colours; ++i) {
        img->palette[static_cast<size_t>(i) * 3] = w.palette[i].red;
        img->palette[static_cast<size_t>(i) * 3 + 1] = w.palette[i].green;
        img->palette[static_cast<size_t>(i) * 3 + 2] = w.palette[i].blue;
    }
    img->first_row = first_row;
    img->end_row = first_row + rows * step;
    if (w.damaged) tell_damaged(kap_current());
    return img;
}

// The REF points of the open panel, fitted; a fit that fails is reported.
void read_chart_refs()
{
    int status = kap_read_refs(kap_current(), georef.fit, georef.cal);
    if (georef.cal.calibrated) RedrawOverlay(kOverlayScaleBar);
    if (status != geofit_ok) error(georef_warning_text(status).c_str(), 0);
}

bool bsb_open(CurrentMap &)
{
    chart_file = ChartFileState{};
    int32_t width = 0, height = 0, depth = 0;
    std::string message;
    if (!shown_panel.mapping || !kap_panel_size(shown_panel, &width, &height, &depth, &message)) {
        if (!message.empty()) std::fputs(message.c_str(), stderr);
        return false;
    }
    raster_map_open(kap_build_image, width, height);
    read_chart_refs();
    return true;
}

void chart_to_view(double lat, double lon, int32_t *x, int32_t *y)
{
    chart_latlon_to_view(georef.fit, georef.cal, CurrentViewGeometry(), lat, lon, x, y);
}

void chart_to_latlon(int x, int y, double *lat, double *lon)
{
    chart_view_to_latlon(georef.fit, georef.cal, CurrentViewGeometry(), x, y, lat, lon);
}

void bsb_show() { raster_map_draw(0); }
void bsb_grown() { raster_map_draw(0); }

const MapDriver bsb_map_driver = {
    .name = "bsb",
    .whole_image_pixmap = false,
    .origin_view = true,
    .can_calibrate = true,
    // A chart's description is its panel: new points are its REF fit's fallback for this run.
    .calibration_in_description = false,
    .open_named = open_chart_panel,
    .open_error = "Can't read the BSB map file!\n",
    .open = bsb_open,
    .show = bsb_show,
    .draw = raster_map_draw,
    .redraw = raster_map_redraw,
    .view_grown = bsb_grown,
    .zoom_to_rect = MapViewZoomToRect,
    .zoom_in = raster_map_zoom_in,
    .zoom_out = raster_map_zoom_out,
    .zoom_out4 = raster_map_zoom_out4,
    .to_view = chart_to_view,
    .to_latlon = chart_to_latlon,
    .print = raster_map_print,
};

}  // namespace

ZARN_REGISTRATION(bsb_registration)
{
    RegisterMapDriver(MAP_BSB, &bsb_map_driver);
    RegisterMapFileKind(bsb_file_kind());
}
