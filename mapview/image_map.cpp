// Image maps: one XPM picture ("%s.xpm", else "%s.xpm.gz") held whole in the pixmap and
// scrolled by the origin. They have no zoom.
#include "shell/app_state.h"
#include "shell/bell.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "mapview/georef_view.h"
#include "shell/lifecycle.h"

#include <X11/xpm.h>
#include <zlib.h>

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
bool read_picture_file(const std::string &path, std::string &out)
{
    std::unique_ptr<gzFile_s, GzCloser> f(gzopen(path.c_str(), "rb"));
    if (!f) return false;
    out.clear();
    char buf[65536];
    for (;;) {
        const int n = gzread(f.get(), buf, sizeof buf);
        if (n < 0) return false;
        if (n == 0) break;
        if (out.size() + static_cast<std::size_t>(n) > kMaxXpmBytes) return false;
        out.append(buf, static_cast<std::size_t>(n));
    }
    int err = Z_OK;
    gzerror(f.get(), &err);
    return err == Z_OK || err == Z_STREAM_END;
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

// Loads "<mapdir>/<line2>.xpm", else the ".xpm.gz" beside it, into a pixmap.
bool load_picture(const CurrentMap &map, Pixmap &pixmap, unsigned &width, unsigned &height)
{
    Display *dpy = XtDisplay(app.draw_w);
    Screen *screen = XtScreen(app.draw_w);
    const Window root = RootWindowOfScreen(screen);
    const std::string base = app.mapdir + "/" + map.line2 + ".xpm";

    auto load = [&](const std::string &path) {
        std::string text;
        if (!read_picture_file(path, text)) return false;
        XpmAttributes a = xpm_attributes(screen);
        const bool ok =
            XpmCreatePixmapFromBuffer(dpy, root, text.data(), &pixmap, nullptr, &a) >= 0;
        if (ok) {
            width = a.width;
            height = a.height;
        }
        XpmFreeAttributes(&a);
        return ok;
    };
    return load(base) || load(base + ".gz");
}

bool image_open(CurrentMap &map)
{
    if (!app.draw_w) return false;
    Pixmap pm = None;
    unsigned w = 0, h = 0;
    if (!load_picture(map, pm, w, h)) {
        Bell();
        return false;
    }
    if (map.pixmap != None) XFreePixmap(XtDisplay(app.draw_w), map.pixmap);
    map.pixmap = pm;
    map.width = static_cast<uint16_t>(w);
    map.height = static_cast<uint16_t>(h);
    SetMapBackgroundColour();
    read_image_calibration(map);
    return true;
}

void image_show() { CopyViewRect(0, 0, app.view_width, app.view_height); }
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

ZARN_REGISTRATION(image_map_registration) { RegisterMapDriver(MAP_IMAGE, &image_map_driver); }
