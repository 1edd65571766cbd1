#include "vector/x_canvas.h"

#include "shell/colours.h"

#include <X11/Intrinsic.h>

static_assert(sizeof(VecPoint) == sizeof(XPoint), "point lists are handed to Xlib as they are");

namespace {

XFontStruct *load_font(Display *dpy, const char *name)
{
    XFontStruct *f = XLoadQueryFont(dpy, name);
    return f ? f : XLoadQueryFont(dpy, "fixed");
}

}  // namespace

XCanvas::XCanvas(Display *dpy, Drawable d, Colormap cmap, GC label_gc)
    : dpy_(dpy), drawable_(d), cmap_(cmap), label_gc_(label_gc)
{
    // The two label fonts are loaded at the first drawing and kept.
    static XFontStruct *small = load_font(dpy, "-adobe-times-medium-r-*-*-*-80-*-*-*-*-*-*");
    static XFontStruct *large = load_font(dpy, "-*-helvetica-bold-r-*-*-*-100-*-*-*-*-*-*");
    fonts_[0] = small;
    fonts_[1] = large;
}

bool XCanvas::pixel_of(const StyleBlock &b, unsigned long *pixel)
{
    const unsigned rgb = unsigned(b.red & 0xff) << 16 | unsigned(b.green & 0xff) << 8 | unsigned(b.blue & 0xff);
    for (const auto &c : colours_)
        if (c.rgb == rgb) {
            *pixel = c.pixel;
            return true;
        }
    XColor xc{};
    xc.red = static_cast<unsigned short>(b.red << 8);
    xc.green = static_cast<unsigned short>(b.green << 8);
    xc.blue = static_cast<unsigned short>(b.blue << 8);
    xc.flags = DoRed | DoGreen | DoBlue;
    if (!alloc_nearest_colour(dpy_, cmap_, &xc)) return false;
    colours_.push_back({rgb, xc.pixel});
    *pixel = xc.pixel;
    return true;
}

void XCanvas::ReleaseStyleGCs()
{
    for (GC gc : gcs_) XFreeGC(dpy_, gc);
    gcs_.clear();
}

void XCanvas::MakeStyleGC(StyleBlock &b)
{
    b.gc = 0;
    if (b.text[0] == '-' && b.text[1] == '\0') return;
    XGCValues v{};
    unsigned long mask = GCForeground;
    if (b.text[0]) {
        v.foreground = BlackPixel(dpy_, DefaultScreen(dpy_));
    } else {
        if (!pixel_of(b, &v.foreground)) {
            XtWarning("Can't alloc color");
            return;
        }
        if (b.width > 1) {
            v.line_width = b.width;
            v.line_style = LineSolid;
            v.cap_style = CapRound;
            v.join_style = JoinRound;
            mask |= GCLineWidth | GCLineStyle | GCCapStyle | GCJoinStyle;
        }
    }
    GC gc = XCreateGC(dpy_, drawable_, mask, &v);
    gcs_.push_back(gc);
    b.gc = reinterpret_cast<uintptr_t>(gc);
}

void XCanvas::FillRect(int x1, int y1, int x2, int y2, uintptr_t gc)
{
    XFillRectangle(dpy_, drawable_, reinterpret_cast<GC>(gc), x1, y1, unsigned(x2 - x1), unsigned(y2 - y1));
}

void XCanvas::FillPolygon(const VecPoint *p, int n, uintptr_t gc)
{
    XFillPolygon(dpy_, drawable_, reinterpret_cast<GC>(gc),
                 const_cast<XPoint *>(reinterpret_cast<const XPoint *>(p)), n, Complex, CoordModeOrigin);
}

void XCanvas::DrawPolyline(const VecPoint *p, int n, uintptr_t gc)
{
    XDrawLines(dpy_, drawable_, reinterpret_cast<GC>(gc),
               const_cast<XPoint *>(reinterpret_cast<const XPoint *>(p)), n, CoordModeOrigin);
}

void XCanvas::DrawLine(int x1, int y1, int x2, int y2, uintptr_t gc)
{
    XDrawLine(dpy_, drawable_, reinterpret_cast<GC>(gc), x1, y1, x2, y2);
}

void XCanvas::DrawSegments(const VecPoint *ends, int segments, uintptr_t gc)
{
    static_assert(sizeof(XSegment) == 2 * sizeof(VecPoint), "segment ends are handed to Xlib as they are");
    XDrawSegments(dpy_, drawable_, reinterpret_cast<GC>(gc), const_cast<XSegment *>(reinterpret_cast<const XSegment *>(ends)),
                  segments);
}

void XCanvas::DrawLabel(LabelFont font, int x, int y, const char *text, int len)
{
    XFontStruct *f = fonts_[font == LabelFont::large ? 1 : 0];
    if (f && f->fid != current_font_) {
        XSetFont(dpy_, label_gc_, f->fid);
        current_font_ = f->fid;
    }
    const int screen = DefaultScreen(dpy_);
    XSetForeground(dpy_, label_gc_, WhitePixel(dpy_, screen));
    XDrawString(dpy_, drawable_, label_gc_, x + 1, y + 1, text, len);
    XSetForeground(dpy_, label_gc_, BlackPixel(dpy_, screen));
    XDrawString(dpy_, drawable_, label_gc_, x, y, text, len);
}

int XCanvas::font_pixels(LabelFont font) const
{
    const XFontStruct *f = fonts_[font == LabelFont::large ? 1 : 0];
    return f ? f->ascent + f->descent : 0;
}

int XCanvas::text_width(LabelFont font, const char *text, int len) const
{
    XFontStruct *f = fonts_[font == LabelFont::large ? 1 : 0];
    return f ? XTextWidth(f, text, len) : 0;
}
