// Stamps and lines over the map view, converted through the current map's geo-referencing.
#include "objects/objects_view.h"

#include "shell/app_state.h"
#include "mapview/mapview.h"
#include "mapview/georef_view.h"

#include <X11/Xlib.h>

#include <string>
#include <vector>

namespace {

GC label_gc = nullptr;
XFontStruct *label_font = nullptr;
std::string label_text;

// A name from a UTF-8 file in the 8-bit font: Latin-1 characters as they are, others as '?'.
void latin1(const std::string &s)
{
    label_text.clear();
    for (size_t i = 0; i < s.size() && label_text.size() < 48;) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c < 0x80) {
            label_text += static_cast<char>(c);
            ++i;
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < s.size()) {
            label_text += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3F));
            i += 2;
        } else {
            label_text += '?';
            ++i;
            while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
        }
    }
}

// A stamp's name (stamps from GPX waypoints carry one) right of its image, black on a white
// box so it reads on any chart. The font is loaded once.
void draw_name(const std::string &name, int x, int y)
{
    Widget w = app.draw_w;
    if (!w || !XtIsRealized(w)) return;
    Display *dpy = XtDisplay(w);
    if (!label_gc) {
        label_font = XLoadQueryFont(dpy, "fixed");
        if (!label_font) return;
        XGCValues v;
        v.font = label_font->fid;
        v.foreground = BlackPixel(dpy, DefaultScreen(dpy));
        v.background = WhitePixel(dpy, DefaultScreen(dpy));
        label_gc = XCreateGC(dpy, XtWindow(w), GCFont | GCForeground | GCBackground, &v);
    }
    latin1(name);
    const int len = static_cast<int>(label_text.size());
    const int tx = x + 10, ty = y + (label_font->ascent - label_font->descent) / 2;
    XDrawImageString(dpy, XtWindow(w), label_gc, tx, ty, label_text.data(), len);
}

// Reused from draw to draw: a refresh allocates nothing once the longest line was drawn.
std::vector<XPoint> pixels;

void draw_line(const MapObject &o)
{
    pixels.clear();
    for (const ObjectPoint &p : o.points) {
        int16_t x = 0, y = 0;
        latlon_to_screen(p.latitude, p.longitude, &x, &y);
        pixels.push_back({x, y});
    }
    if (!pixels.empty()) DrawHighlightLine(app.draw_w, pixels.data(), static_cast<int>(pixels.size()));
}

}  // namespace

void object_draw(const MapObject *o)
{
    if (!o || !map_calibrated()) return;
    if (o->kind == OBJ_STAMP) {
        int16_t x = 0, y = 0;
        latlon_to_screen(o->latitude, o->longitude, &x, &y);
        DrawSymbol(o->stamp_index, x, y);
        if (!o->name.empty()) draw_name(o->name, x, y);
    } else if (o->kind == OBJ_LINE) {
        draw_line(*o);
    }
}

void objects_draw()
{
    if (!map_calibrated()) return;
    for (const MapObject *o = object_list.head; o; o = o->next) object_draw(o);
}
