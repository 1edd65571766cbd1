// The vector primitives into an RGB image in memory, for `zarn-tool enc render` and the
// tests: polygons filled even-odd at pixel centres, as X fills them; lines with a square pen
// of the style's width. Labels are not rendered (the image has no fonts).
#pragma once
#include "canvas/canvas.h"

#include <string>
#include <vector>

class RasterCanvas : public VectorCanvas {
public:
    RasterCanvas(int width, int height);
    void ReleaseStyleGCs() override { styles_.clear(); }
    void MakeStyleGC(StyleBlock &block) override;
    void FillRect(int x1, int y1, int x2, int y2, uintptr_t gc) override;
    void FillPolygon(const VecPoint *points, int n, uintptr_t gc) override;
    void DrawPolyline(const VecPoint *points, int n, uintptr_t gc) override;
    void DrawLine(int x1, int y1, int x2, int y2, uintptr_t gc) override;
    void DrawLabel(LabelFont, int, int, const char *, int) override {}

    int width() const { return w_; }
    int height() const { return h_; }
    const unsigned char *at(int x, int y) const { return &rgb_[(static_cast<size_t>(y) * w_ + x) * 3]; }
    // The image as a binary PPM (P6).
    std::string ppm() const;

private:
    struct Style {
        unsigned char r, g, b;
        int width;
    };
    void plot(int x, int y, const Style &s);
    int w_, h_;
    std::vector<unsigned char> rgb_;
    std::vector<Style> styles_;
    std::vector<double> xs_;
};
