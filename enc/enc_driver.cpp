// The electronic chart map type: a cell (.000) listed in map.db, named in [Maps] current or
// opened from File, Open is read from its cached form (converted first, by zarn-convert run
// as a child, when it is new or changed) and drawn by the chart portrayal into the view-sized
// pixmap; the view is the driver's own (Mercator, zoom 1 at the cell's compilation scale), so
// every overlay, the read-out, Locate and printing go through its conversions. An exchange
// set (a folder with CATALOG.031) lists its cells as a chart set lists its panels.
#include "base/settings_keys.h"
#include "enc/cache.h"
#include "enc/cell_files.h"
#include "enc/depth_dialog.h"
#include "enc/enc_driver.h"
#include "enc/enc_kind.h"
#include "enc/pick.h"
#include "enc/portrayal.h"
#include "enc/text_dialog.h"
#include "geo/distance.h"
#include "mapview/current_map.h"
#include "mapview/georef_view.h"
#include "mapview/map_catalogue.h"
#include "mapview/map_driver.h"
#include "mapview/map_kinds.h"
#include "mapview/mapview.h"
#include "mapview/view_pixmap.h"
#include "mapview/pointer_owners.h"
#include "print/ps_canvas.h"
#include "raster/light_mode.h"
#include "profile/profile.h"
#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/lifecycle.h"
#include "shell/menu_registry.h"
#include "shell/toolbar_registry.h"
#include "shell/messages.h"
#include "shell/mode.h"
#include "vector/x_canvas.h"

#include <Xm/ToggleB.h>
#include <Xm/Xm.h>

#include "enc/xpm/query_tool.xpm"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

namespace fs = std::filesystem;

namespace {

int16_t enc_type = -1;
char open_message[2048] = "Can't read the chart cell!\n";

struct EncDriverState {
    CurrentMap *map = nullptr;
    EncCell cell;
    bool loaded = false;
    ChartPortrayal portrayal;
    ChartView view;
    std::unique_ptr<XCanvas> canvas;
    bool drawn = false;
    bool query = false;          // a click lists the objects under it
    Widget query_toggle = nullptr;
};
EncDriverState ed;

bool is_open() { return app.map_type == enc_type && ed.map && ed.loaded; }

ChartSettings read_settings()
{
    const char *p = app.profile_path.c_str();
    ChartSettings s;
    s.palette = PaletteFromText(ReadSetting(settings::kChartPalette, p).c_str());
    s.shallow = std::max(0, ReadSettingInt(settings::kChartShallow, p));
    s.safety = std::max(0, ReadSettingInt(settings::kChartSafety, p));
    s.deep = std::max(0, ReadSettingInt(settings::kChartDeep, p));
    const int units = UnitsFromText(ReadSetting(settings::kUnits, p).c_str());
    s.units = units == kUnitsMetric ? 2 : units == kUnitsNautical ? 3 : 1;
    return s;
}

std::string printable_date(const std::string &d)
{
    return d.size() == 8 ? d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) : d;
}

std::string cell_title(const EncCell &c)
{
    std::string name = c.name;
    if (IsCellName(name)) name.resize(name.size() - 4);
    return name + ", edition " + c.edition + ", update " + c.update + " (" + printable_date(c.issue_date) + ")";
}

// The conversion's progress in the window title: the one text the user sees change while
// the converter runs, without a round trip.
std::string converting_name;
void show_progress(int percent)
{
    SetMainTitle(("Converting " + converting_name + ": " + std::to_string(percent) + "%").c_str());
    XFlush(XtDisplay(app.toplevel));
}

bool enc_open_named(std::string &name, std::string &title)
{
    const std::string path = app.mapdir + "/" + name;
    SetViewCursor(1);
    std::string why;
    EncCell cell;
    converting_name = name;
    const bool ok = EncOpenCell(path, cell, why, nullptr, show_progress);
    SetViewCursor(0);
    if (!ok) {
        SetMainTitle(name.c_str());
        std::snprintf(open_message, sizeof open_message, "Can't read the chart cell\n%s:\n%s", path.c_str(), why.c_str());
        errno = 0;
        return false;
    }
    ed.cell = std::move(cell);
    ed.loaded = true;
    ed.portrayal.set_cell(&ed.cell);
    ed.portrayal.set_settings(read_settings());
    title = cell_title(ed.cell);
    ed.view = ChartView{};
    ed.view.cell_scale = ed.cell.scale;
    ed.view.lat = (ed.cell.south + double(ed.cell.north)) * 0.5e-7;
    ed.view.lon = (ed.cell.west + double(ed.cell.east)) * 0.5e-7;
    ed.view.zoom = 1;
    for (const auto &n : ed.cell.notes) error((path + ":\n" + n).c_str(), 0);
    return true;
}

void render()
{
    fit_view_pixmap(*ed.map);
    Display *dpy = XtDisplay(app.draw_w);
    if (!ed.canvas)
        ed.canvas = std::make_unique<XCanvas>(dpy, ed.map->pixmap, DefaultColormapOfScreen(XtScreen(app.draw_w)),
                                              mapview_gc.vector);
    ed.canvas->set_drawable(ed.map->pixmap);
    ed.view.width = static_cast<int>(ed.map->pixmap_width);
    ed.view.height = static_cast<int>(ed.map->pixmap_height);
    ed.portrayal.draw(*ed.canvas, ed.view);
    ed.drawn = true;
    MapViewRefresh(0);
}

bool enc_open(CurrentMap &map)
{
    if (!ed.loaded) return false;
    ed.map = &map;
    make_view_pixmap(*ed.map);
    SetMapBackgroundColour();
    // Positions go through the driver's own conversions; the linear record only tells the
    // marker, routes, objects, Locate and the scale bar that this map places positions.
    georef.cal = LinearCalibration{};
    georef.cal.calibrated = 1;
    return true;
}

void enc_close()
{
    ed.loaded = false;
    ed.drawn = false;
    ed.portrayal.set_cell(nullptr);
    ed.cell = EncCell{};
    ed.map = nullptr;
}

void enc_show() { render(); }

void enc_pan(int x, int y)
{
    if (!is_open()) return Bell();
    ed.view.to_latlon(x, y, &ed.view.lat, &ed.view.lon);
    render();
}

void zoom_by(double f)
{
    if (!is_open()) return Bell();
    const double z = ed.view.zoom * f;
    if (z < 1.0 / 256 || z > 4096) return Bell();
    SetViewCursor(1);
    ed.view.zoom = z;
    render();
    SetViewCursor(0);
}
void enc_zoom_in() { zoom_by(2); }
void enc_zoom_out() { zoom_by(0.5); }
void enc_zoom_out4() { zoom_by(0.25); }

void enc_zoom_to_rect(int x1, int y1, int x2, int y2)
{
    if (!is_open()) return Bell();
    double la1, lo1, la2, lo2;
    ed.view.to_latlon(std::min(x1, x2), std::min(y1, y2), &la1, &lo1);
    ed.view.to_latlon(std::max(x1, x2), std::max(y1, y2), &la2, &lo2);
    ed.view.lat = (la1 + la2) / 2;
    ed.view.lon = (lo1 + lo2) / 2;
    ed.view.zoom = ZoomToFit(ed.view, std::min(la1, la2), lo1, std::max(la1, la2), lo2);
    render();
}

void enc_to_view(double lat, double lon, int32_t *x, int32_t *y)
{
    if (!ed.drawn) return;
    double px, py;
    ed.view.to_pixel(lat, lon, &px, &py);
    *x = static_cast<int32_t>(std::lround(std::clamp(px, -32000.0, 32000.0)));
    *y = static_cast<int32_t>(std::lround(std::clamp(py, -32000.0, 32000.0)));
}

void enc_to_latlon(int x, int y, double *lat, double *lon)
{
    if (ed.drawn) ed.view.to_latlon(x, y, lat, lon);
}

bool enc_print(PrintJob &job)
{
    if (!is_open() || !ed.drawn) return false;
    ps_write_vector_start(job.out, job.width, job.height, job.paper, job.landscape, job.colour);
    PsCanvas canvas(job);
    ChartView v = ed.view;
    v.width = job.width;
    v.height = job.height;
    ed.portrayal.draw(canvas, v);
    ps_write_vector_end(job.out, job.width, job.height);
    return true;
}

MapDriver make_driver()
{
    MapDriver d;
    d.name = "enc";
    d.whole_image_pixmap = false;
    d.origin_view = false;
    d.can_calibrate = false;
    d.calibration_in_description = false;
    d.open_named = enc_open_named;
    d.open_error = open_message;
    d.open = enc_open;
    d.close = enc_close;
    d.show = enc_show;
    d.view_grown = enc_show;
    d.pan = enc_pan;
    d.zoom_to_rect = enc_zoom_to_rect;
    d.zoom_in = enc_zoom_in;
    d.zoom_out = enc_zoom_out;
    d.zoom_out4 = enc_zoom_out4;
    d.to_view = enc_to_view;
    d.to_latlon = enc_to_latlon;
    d.print = enc_print;
    return d;
}
const MapDriver enc_map_driver = make_driver();

// Query mode: a click on the chart lists what lies there.
bool query_click(int x, int y)
{
    if (!ed.query || !is_open() || !ed.drawn) return false;
    const auto picked = EncPick(ed.cell, ed.view, x, y, 8);
    std::string report = picked.empty() ? std::string("Nothing charted here.\n") : EncPickReport(ed.cell, picked);
    double lat = 0, lon = 0;
    ed.view.to_latlon(x, y, &lat, &lon);
    char where[96];
    std::snprintf(where, sizeof where, "%.5f %.5f\n\n", lat, lon);
    ShowChartText("chartQuery", "Chart objects", (where + report).c_str());
    return true;
}

constexpr const char *kQueryKey = "enc.query";

// From the View menu's item or the toolbar's button: both then show the new state.
void query_toggled(Widget w, XtPointer call)
{
    ed.query = ToggleState(call);
    if (ed.query_toggle && w != ed.query_toggle) XmToggleButtonSetState(ed.query_toggle, ed.query, False);
    SetToolbarToggle(kQueryKey, ed.query);
}

void cell_info(Widget, XtPointer)
{
    if (!is_open()) return Bell();
    const EncCell &c = ed.cell;
    std::string t = "Cell " + c.name + "\nEdition " + c.edition + ", update " + c.update + "\nIssue date " +
                    printable_date(c.issue_date) + "\nUpdate application date " + printable_date(c.update_date) +
                    "\nCompilation scale 1:" + std::to_string(c.scale) + "\n";
    char ext[160];
    std::snprintf(ext, sizeof ext, "Extent %.5f N to %.5f N, %.5f E to %.5f E\n", c.south * 1e-7, c.north * 1e-7,
                  c.west * 1e-7, c.east * 1e-7);
    t += ext;
    const ChartSettings &s = ed.portrayal.settings();
    char depths[160];
    std::snprintf(depths, sizeof depths, "Safety contour drawn: %g m (setting %g m); shallow %g m, deep %g m\n",
                  ed.portrayal.safety_contour(), s.safety, s.shallow, s.deep);
    t += depths;
    for (const auto &n : c.notes) t += "Note: " + n + "\n";
    t += "\nObjects by class:\n";
    std::vector<size_t> count(c.classes.size());
    for (const auto &o : c.objects) ++count[o.cls];
    for (size_t i = 0; i < c.classes.size(); ++i)
        t += c.classes[i].acronym + "  " + std::to_string(count[i]) + "  " + c.classes[i].name + "\n";
    ShowChartText("chartInfo", "Chart cell information", t.c_str());
}

// View, Day / Dusk / Night writes the palette setting; the chart takes it up at once.
void light_changed(Light)
{
    if (!is_open()) return;
    ed.portrayal.set_settings(read_settings());
    render();
}
void depths_changed()
{
    if (!is_open()) return;
    ed.portrayal.set_settings(read_settings());
    render();
}
void depths(Widget, XtPointer) { ShowChartDepthDialog(depths_changed); }


}  // namespace

void EncSettingsChanged() { depths_changed(); }

ZARN_REGISTRATION(enc_registration)
{
    enc_type = RegisterMapType("enc", &enc_map_driver);
    RegisterMapFileKind(enc_file_kind(enc_type));
    RegisterMenuItem({.key = kQueryKey, .menu = "view", .label = "Query Chart Objects", .mnemonic = 'Q',
                      .toggle = true, .separator_before = true, .command = query_toggled, .widget = &ed.query_toggle});
    RegisterToolbarButton({.key = kQueryKey, .after = "view.zoom_out", .pixmap = enc_query_tool_xpm,
                           .tip = "Query Chart Objects", .command = query_toggled, .toggle = true});
    RegisterMenuItem({.key = "enc.info", .menu = "view", .after = "enc.query", .label = "Chart Cell Information...",
                      .mnemonic = 'C', .command = cell_info});
    RegisterMenuItem({.key = "enc.depths", .menu = "view", .after = "enc.info", .label = "Chart Depths...",
                      .mnemonic = 'p', .command = depths});
    OnLightChanged(light_changed);
    AddNormalPointerOwner(50, {.click = query_click});
}
