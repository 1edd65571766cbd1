// The vector drawing primitives on an X drawable.
#pragma once
#include "canvas/canvas.h"
#include "vector/vector_map.h"

#include <X11/Xlib.h>

#include <vector>

class XCanvas : public VectorCanvas {
public:
    // `label_gc` is the view's vector GC, whose font and colour the labels set.
    XCanvas(Display *dpy, Drawable d, Colormap cmap, GC label_gc);
    void set_drawable(Drawable d) { drawable_ = d; }
    void ReleaseStyleGCs() override;
    void MakeStyleGC(StyleBlock &block) override;
    void FillRect(int x1, int y1, int x2, int y2, uintptr_t gc) override;
    void FillPolygon(const VecPoint *points, int n, uintptr_t gc) override;
    void DrawPolyline(const VecPoint *points, int n, uintptr_t gc) override;
    void DrawLine(int x1, int y1, int x2, int y2, uintptr_t gc) override;
    void DrawLabel(LabelFont font, int x, int y, const char *text, int len) override;
    void DrawSegments(const VecPoint *ends, int segments, uintptr_t gc) override;
    // What a label takes on the screen: the font's height and a text's width, in pixels.
    int font_pixels(LabelFont font) const;
    int text_width(LabelFont font, const char *text, int len) const;

private:
    struct Colour {
        unsigned rgb;
        unsigned long pixel;
    };
    bool pixel_of(const StyleBlock &b, unsigned long *pixel);

    Display *dpy_;
    Drawable drawable_;
    Colormap cmap_;
    GC label_gc_;
    XFontStruct *fonts_[2] = {nullptr, nullptr};
    Font current_font_ = 0;
    std::vector<GC> gcs_;
    std::vector<Colour> colours_;   // allocated once per colour and kept for the run
};
