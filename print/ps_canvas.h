// The vector drawing primitives as PostScript, into a print's document: the same calls that
// draw a vector map on the screen draw it on paper (in screen pixels, the document's frame
// having set up a y-down page fitted to the paper).
#pragma once
#include "print/print_job.h"
#include "canvas/canvas.h"

#include <functional>
#include <vector>

class PsCanvas : public VectorCanvas {
public:
    explicit PsCanvas(PrintJob &job) : job_(job) {}
    void ReleaseStyleGCs() override { styles_.clear(); }
    void MakeStyleGC(StyleBlock &block) override;
    void FillRect(int x1, int y1, int x2, int y2, uintptr_t gc) override;
    void FillPolygon(const VecPoint *points, int n, uintptr_t gc) override;
    void DrawPolyline(const VecPoint *points, int n, uintptr_t gc) override;
    void DrawLine(int x1, int y1, int x2, int y2, uintptr_t gc) override;
    void DrawLabel(LabelFont font, int x, int y, const char *text, int len) override;

    // The screen's label fonts, so that a printed label is as large as the one on the screen:
    // their height in pixels, and the width a text takes (null or 0: the printer's own).
    int font_pixels[2] = {11, 14};
    std::function<int(LabelFont font, const char *text, int len)> screen_width;

private:
    struct Style {
        uint16_t red, green, blue;
        int width;
    };
    // The style's colour and line width, set only when they change.
    void use(uintptr_t gc, bool stroke);
    void path(const VecPoint *points, int n);

    PrintJob &job_;
    std::vector<Style> styles_;   // gc k is styles_[k - 1]
    int line_width_ = -1;
    int font_ = -1;
};
