// The five drawing primitives every map drawing goes through, behind one small interface:
// the X output draws on a drawable, the recording output keeps what was asked (tests), and
// the printing output writes the same calls as PostScript. Below both the vector maps and
// printing, so neither needs the other's folder.
#pragma once
#include <cstdint>

// A window pixel as the point lists hold it (the layout of an X point).
struct VecPoint {
    int16_t x, y;
};
inline bool operator==(VecPoint a, VecPoint b) { return a.x == b.x && a.y == b.y; }

// One pen (line, point) or fill colour. `gc` is the handle the output made for it at this
// drawing (MakeStyleGC); 0 means the part draws nothing.
struct StyleBlock {
    int16_t red = 0, green = 0, blue = 0, width = 0;
    char text[10] = "";   // the part's word when it is not numeric ("-": none); empty: numeric
    uintptr_t gc = 0;
};

enum class LabelFont { small, large };

// Character cells of the two label fonts, in pixels (width, height).
constexpr int kSmallCellW = 5, kSmallCellH = 12, kLargeCellW = 9, kLargeCellH = 18;

class VectorCanvas {
public:
    virtual ~VectorCanvas() = default;
    // Graphics contexts of the style blocks: those of the previous drawing are released
    // before a drawing makes its own.
    virtual void ReleaseStyleGCs() = 0;
    virtual void MakeStyleGC(StyleBlock &block) = 0;
    // gc is never 0 here; the inline helpers below drop calls without one.
    virtual void FillRect(int x1, int y1, int x2, int y2, uintptr_t gc) = 0;
    virtual void FillPolygon(const VecPoint *points, int n, uintptr_t gc) = 0;
    virtual void DrawPolyline(const VecPoint *points, int n, uintptr_t gc) = 0;
    virtual void DrawLine(int x1, int y1, int x2, int y2, uintptr_t gc) = 0;
    virtual void DrawLabel(LabelFont font, int x, int y, const char *text, int len) = 0;
    // Separate lines, two points each (a chart's figures and dashes by the thousand): one
    // request on the screen, line by line elsewhere.
    virtual void DrawSegments(const VecPoint *ends, int segments, uintptr_t gc)
    {
        for (int i = 0; i < segments; ++i) DrawLine(ends[2 * i].x, ends[2 * i].y, ends[2 * i + 1].x, ends[2 * i + 1].y, gc);
    }
};

inline void FillRect(VectorCanvas &c, int x1, int y1, int x2, int y2, const StyleBlock &b)
{
    if (b.gc) c.FillRect(x1, y1, x2, y2, b.gc);
}
inline void FillPolygon(VectorCanvas &c, const VecPoint *p, int n, const StyleBlock &b)
{
    if (b.gc && n > 0) c.FillPolygon(p, n, b.gc);
}
inline void DrawPolyline(VectorCanvas &c, const VecPoint *p, int n, const StyleBlock &b)
{
    if (b.gc && n > 0) c.DrawPolyline(p, n, b.gc);
}
inline void DrawLine(VectorCanvas &c, int x1, int y1, int x2, int y2, const StyleBlock &b)
{
    if (b.gc) c.DrawLine(x1, y1, x2, y2, b.gc);
}
