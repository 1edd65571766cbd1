// Image maps: one XPM picture ("%s.xpm", else "%s.xpm.gz") held whole in the pixmap and
// scrolled by the origin. They have no zoom.
#include "shell/app_state.h"
#include "shell/messages.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "mapview/georef_view.h"
#include "shell/lifecycle.h"
#include "raster/light_mode.h"

#include <X11/xpm.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// A decompressed picture larger than this is refused rather than filling the memory.
constexpr std::size_t kMaxXpmBytes = 256u << 20;

struct GzCloser {
    void operator()(gzFile f) const { gzclose(f); }
};

// Reads a picture file whole, gzip-compressed or plain (zlib passes plain files through);
// false when it cannot be read or is too large. Reading it here, rather than by name in the
// XPM library, keeps that library from starting an outside decompressor.
// Why the last picture did not load, for the message.
struct LoadProblem {
    std::string text;
    int err = 0;
};

bool read_picture_file(const std::string &path, std::string &out, LoadProblem &why)
{
    errno = 0;
    std::unique_ptr<gzFile_s, GzCloser> f(gzopen(path.c_str(), "rb"));
    if (!f) {
        why = {"Can't read the map picture\n" + path, errno ? errno : ENOENT};
        return false;
    }
    out.clear();
    char buf[65536];
    for (;;) {
        const int n = gzread(f.get(), buf, sizeof buf);
        if (n < 0) {
            why = {"Can't read the map picture\n" + path, errno};
            return false;
        }
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > kMaxXpmBytes) {
            why = {"The map picture is larger than 256 MiB:\n" + path, 0};
            return false;
        }
        out.append(buf, static_cast<std::size_t>(n));
    }
    int err = Z_OK;
    gzerror(f.get(), &err);
    if (err == Z_OK || err == Z_STREAM_END) return true;
    why = {"The map picture is damaged (its compression is broken):\n" + path, 0};
    return false;
}

XpmAttributes xpm_attributes(Screen *screen)
{
    XpmAttributes a{};
    a.valuemask = XpmCloseness | XpmExactColors | XpmVisual | XpmColormap | XpmDepth;
    a.closeness = 80000;
    a.exactColors = False;
    a.visual = DefaultVisualOfScreen(screen);
    a.colormap = DefaultColormapOfScreen(screen);
    a.depth = static_cast<unsigned>(DefaultDepthOfScreen(screen));
    return a;
}

// At dusk and night a picture's colours are dimmed by the maps' common rule before its
// pixmap is made: each entry of its colour table once, not each pixel.
int dimmed_pixmap(Display *dpy, Window root, XpmAttributes &a, std::string &text, Pixmap &pixmap,
                  unsigned &width, unsigned &height)
{
    XpmImage image{};
    int status = XpmCreateXpmImageFromBuffer(text.data(), &image, nullptr);
    if (status < 0) return status;
    for (unsigned i = 0; i < image.ncolors; ++i) {
        char *&colour = image.colorTable[i].c_color;
        XColor c{};
        if (!colour || !XParseColor(dpy, a.colormap, colour, &c)) continue;   // "None" stays clear
        uint8_t rgb[3] = {uint8_t(c.red >> 8), uint8_t(c.green >> 8), uint8_t(c.blue >> 8)};
        DimRgb(CurrentLight(), rgb, 1);
        char dim[8];
        std::snprintf(dim, sizeof dim, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
        // The image's strings are Xpm's, freed by it with free().
        std::free(colour);
        colour = strdup(dim);
    }
    status = XpmCreatePixmapFromXpmImage(dpy, root, &image, &pixmap, nullptr, &a);
    width = image.width;
    height = image.height;
    XpmFreeXpmImage(&image);
    return status;
}

// Loads "<mapdir>/<line2>.xpm", else the ".xpm.gz" beside it, into a pixmap.
bool load_picture(const CurrentMap &map, Pixmap &pixmap, unsigned &width, unsigned &height,
                  LoadProblem &why)
{
    Display *dpy = XtDisplay(app.draw_w);
    Screen *screen = XtScreen(app.draw_w);
    const Window root = RootWindowOfScreen(screen);
    const std::string base = app.mapdir + "/" + map.line2 + ".xpm";

    auto load = [&](const std::string &path, LoadProblem &problem) {
        std::string text;
        if (!read_picture_file(path, text, problem)) return false;
        XpmAttributes a = xpm_attributes(screen);
        int status;
        if (CurrentLight() == Light::day) {
            status = XpmCreatePixmapFromBuffer(dpy, root, text.data(), &pixmap, nullptr, &a);
            width = a.width;
            height = a.height;
        } else {
            status = dimmed_pixmap(dpy, root, a, text, pixmap, width, height);
        }
        const bool ok = status >= 0;
        if (!ok) {
            problem = {std::string(status == XpmNoMemory ? "Not enough memory for the map picture\n"
                                                         : "The map picture is no XPM picture:\n") +
                           path,
                       0};
        }
        XpmFreeAttributes(&a);
        return ok;
    };
    LoadProblem plain, packed;
    if (load(base, plain) || load(base + ".gz", packed)) return true;
    // Report the file that is there; when neither is, the plain name.
    why = plain.err == ENOENT && packed.err != ENOENT ? packed : plain;
    return false;
}

bool image_open(CurrentMap &map)
{
    if (!app.draw_w) return false;
    Pixmap pm = None;
    unsigned w = 0, h = 0;
    LoadProblem why;
    if (!load_picture(map, pm, w, h, why)) {
        error(why.text.c_str(), why.err);
        return false;
    }
    if (map.pixmap != None) XFreePixmap(XtDisplay(app.draw_w), map.pixmap);
    map.pixmap = pm;
    map.pixmap_width = w;
    map.pixmap_height = h;
    map.width = static_cast<uint16_t>(w);
    map.height = static_cast<uint16_t>(h);
    SetMapBackgroundColour();
    read_image_calibration(map);
    return true;
}

void image_show() { CopyViewRect(0, 0, app.view_width, app.view_height); }

// The light changed: the picture is made again in its colours.
void image_light_changed(Light)
{
    if (app.map_type != MAP_IMAGE || curmap.file.empty() || curmap.pixmap == None || !app.draw_w) return;
    Pixmap pm = None;
    unsigned w = 0, h = 0;
    LoadProblem why;
    if (!load_picture(curmap, pm, w, h, why)) return;
    XFreePixmap(XtDisplay(app.draw_w), curmap.pixmap);
    curmap.pixmap = pm;
    image_show();
}
void image_redraw() { MapViewRefresh(1); }

const MapDriver image_map_driver = {
    .name = "image",
    .whole_image_pixmap = true,
    .origin_view = true,
    .open = image_open,
    .show = image_show,
    .redraw = image_redraw,
};

}  // namespace

ZARN_REGISTRATION(image_map_registration)
{
    RegisterMapDriver(MAP_IMAGE, &image_map_driver);
    OnLightChanged(image_light_changed);
}
