// Finding a text on the screen: the server draws it in the same core font the widget
// uses, and its ink is looked for pixel for pixel in a capture.
#include "tests/harness/harness.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace zarn::test {

namespace {

bool dark(const uint8_t *p)
{
    return unsigned(p[0]) + p[1] + p[2] < 300;
}

}  // namespace

std::optional<Rect> XServer::find_text(const Image &area, const std::string &text,
                                       const std::string &font) const
{
    XFontStruct *fs = XLoadQueryFont(dpy_, font.c_str());
    if (!fs || text.empty()) {
        if (fs)
            XFreeFont(dpy_, fs);
        return std::nullopt;
    }
    const int w = XTextWidth(fs, text.data(), int(text.size()));
    const int h = fs->ascent + fs->descent;
    const int ascent = fs->ascent;
    Window root = DefaultRootWindow(dpy_);
    const int scr = DefaultScreen(dpy_);
    Pixmap pm = XCreatePixmap(dpy_, root, unsigned(w), unsigned(h),
                              unsigned(DefaultDepth(dpy_, scr)));
    XGCValues v;
    v.font = fs->fid;
    v.foreground = WhitePixel(dpy_, scr);
    GC gc = XCreateGC(dpy_, pm, GCFont | GCForeground, &v);
    XFillRectangle(dpy_, pm, gc, 0, 0, unsigned(w), unsigned(h));
    XSetForeground(dpy_, gc, BlackPixel(dpy_, scr));
    XDrawString(dpy_, pm, gc, 0, fs->ascent, text.data(), int(text.size()));
    XImage *img = XGetImage(dpy_, pm, 0, 0, unsigned(w), unsigned(h), AllPlanes, ZPixmap);
    XFreeGC(dpy_, gc);
    XFreePixmap(dpy_, pm);
    XFreeFont(dpy_, fs);
    if (!img)
        return std::nullopt;
    // The ink mask of the text, row by row, and the offset of its first inked pixel.
    std::vector<uint8_t> mask(size_t(w) * h);
    int first = -1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool ink = XGetPixel(img, x, y) == BlackPixel(dpy_, scr);
            mask[size_t(y) * w + x] = ink;
            if (ink && first < 0)
                first = y * w + x;
        }
    XDestroyImage(img);
    if (first < 0)
        return std::nullopt;   // only blanks: nothing to look for

    const int fy = first / w, fx = first % w;
    for (int oy = 0; oy + h <= area.height(); ++oy) {
        for (int ox = 0; ox + w <= area.width(); ++ox) {
            // Cheap test first: the first inked pixel must be ink here too.
            if (!dark(area.row(oy + fy) + size_t(ox + fx) * 3))
                continue;
            // Above the baseline ink and blank must both match; below it only the ink,
            // since toolkits underline mnemonics there.
            bool same = true;
            for (int y = 0; y < h && same; ++y) {
                const uint8_t *row = area.row(oy + y) + size_t(ox) * 3;
                const uint8_t *m = mask.data() + size_t(y) * w;
                const bool exact = y < ascent;
                for (int x = 0; x < w; ++x) {
                    bool d = dark(row + size_t(x) * 3);
                    if (m[x] ? !d : (exact && d)) {
                        same = false;
                        break;
                    }
                }
            }
            if (same)
                return Rect{ox, oy, w, h};
        }
    }
    return std::nullopt;
}

}  // namespace zarn::test
