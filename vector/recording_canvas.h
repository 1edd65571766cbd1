// An output that draws nothing and keeps every primitive asked of it, in order, as text and
// as numbers: tests and the builder's checks read what a drawing emits.
#pragma once
#include "canvas/canvas.h"
#include "vector/vector_map.h"

#include <string>
#include <vector>

struct RecordedPrimitive {
    enum Kind { fill_rect, fill_polygon, polyline, line, label } kind;
    std::vector<VecPoint> points;   // rectangles and lines: their two corners / ends
    uintptr_t gc = 0;               // which style block: see RecordingCanvas::style_of
    LabelFont font = LabelFont::small;
    std::string text;
};

class RecordingCanvas : public VectorCanvas {
public:
    void ReleaseStyleGCs() override { styles_.clear(); }
    void MakeStyleGC(StyleBlock &block) override;
    void FillRect(int x1, int y1, int x2, int y2, uintptr_t gc) override;
    void FillPolygon(const VecPoint *points, int n, uintptr_t gc) override;
    void DrawPolyline(const VecPoint *points, int n, uintptr_t gc) override;
    void DrawLine(int x1, int y1, int x2, int y2, uintptr_t gc) override;
    void DrawLabel(LabelFont font, int x, int y, const char *text, int len) override;

    std::vector<RecordedPrimitive> recorded;
    // The block a gc was made for (its colour and width as "r,g,b,w", or its word).
    const std::string &style_of(uintptr_t gc) const { return styles_.at(gc - 1); }

private:
    std::vector<std::string> styles_;
};
