#include "print/ps_canvas.h"

namespace {
// 8-bit style components as the 16-bit colours a colormap gives back for them.
uint16_t wide(int16_t v) { return static_cast<uint16_t>((v & 0xff) * 257); }
}  // namespace

void PsCanvas::MakeStyleGC(StyleBlock &b)
{
    b.gc = 0;
    if (b.text[0] == '-' && b.text[1] == '\0') return;
    Style s{0, 0, 0, 0};
    if (!b.text[0]) {
        s = {wide(b.red), wide(b.green), wide(b.blue), b.width > 1 ? b.width : 0};
    }
    styles_.push_back(s);
    b.gc = styles_.size();
}

void PsCanvas::use(uintptr_t gc, bool stroke)
{
    if (gc == 0 || gc > styles_.size()) return;
    const Style &s = styles_[gc - 1];
    job_.colour.set(job_.out, s.red, s.green, s.blue);
    if (stroke && s.width != line_width_) {
        line_width_ = s.width;
        std::fprintf(job_.out, "%d setlinewidth %d setlinecap %d setlinejoin\n", s.width,
                     s.width > 1 ? 1 : 0, s.width > 1 ? 1 : 0);
    }
}

void PsCanvas::path(const VecPoint *p, int n)
{
    std::fprintf(job_.out, "newpath %d %d moveto\n", p[0].x, p[0].y);
    for (int i = 1; i < n; ++i) std::fprintf(job_.out, "%d %d lineto\n", p[i].x, p[i].y);
}

void PsCanvas::FillRect(int x1, int y1, int x2, int y2, uintptr_t gc)
{
    use(gc, false);
    std::fprintf(job_.out, "%d %d %d %d rectfill\n", x1, y1, x2 - x1, y2 - y1);
}

void PsCanvas::FillPolygon(const VecPoint *p, int n, uintptr_t gc)
{
    use(gc, false);
    path(p, n);
    std::fprintf(job_.out, "closepath eofill\n");
}

void PsCanvas::DrawPolyline(const VecPoint *p, int n, uintptr_t gc)
{
    use(gc, true);
    path(p, n);
    std::fprintf(job_.out, "stroke\n");
}

void PsCanvas::DrawLine(int x1, int y1, int x2, int y2, uintptr_t gc)
{
    if (x1 == x2 && y1 == y2) {
        // A point: a dot of radius 2 (a line of no length strokes nothing at width 1).
        use(gc, false);
        std::fprintf(job_.out, "newpath %d %d 2 0 360 arc closepath fill\n", x1, y1);
        return;
    }
    use(gc, true);
    std::fprintf(job_.out, "newpath %d %d moveto %d %d lineto stroke\n", x1, y1, x2, y2);
}

void PsCanvas::DrawLabel(LabelFont font, int x, int y, const char *text, int len)
{
    const int f = font == LabelFont::large ? 1 : 0;
    if (f != font_) {
        font_ = f;
        // The page runs y downward here, so the font is turned back upright.
        const int px = font_pixels[f] > 0 ? font_pixels[f] : 10;
        std::fprintf(job_.out, "/%s findfont [%d 0 0 -%d 0 0] makefont setfont\n",
                     f ? "Helvetica-Bold-Latin1" : "Times-Roman-Latin1", px, px);
    }
    std::string s;
    for (int i = 0; i < len; ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '(' || c == ')' || c == '\\') s += '\\';
        if (c < 32 || c > 126) {
            char oct[8];
            std::snprintf(oct, sizeof oct, "\\%03o", c);
            s += oct;
        } else {
            s += static_cast<char>(c);
        }
    }
    // A white halo under black text, as on the screen, each as wide as the screen's.
    const int w = screen_width ? screen_width(font, text, len) : 0;
    job_.colour.set(job_.out, 65535, 65535, 65535);
    if (w > 0) {
        std::fprintf(job_.out, "%d %d moveto %d (%s) fitshow\n", x + 1, y + 1, w, s.c_str());
        job_.colour.set(job_.out, 0, 0, 0);
        std::fprintf(job_.out, "%d %d moveto %d (%s) fitshow\n", x, y, w, s.c_str());
        return;
    }
    std::fprintf(job_.out, "%d %d moveto (%s) show\n", x + 1, y + 1, s.c_str());
    job_.colour.set(job_.out, 0, 0, 0);
    std::fprintf(job_.out, "%d %d moveto (%s) show\n", x, y, s.c_str());
}
