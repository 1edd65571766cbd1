#include "vector/recording_canvas.h"

void RecordingCanvas::MakeStyleGC(StyleBlock &b)
{
    if (b.text[0] == '-' && b.text[1] == '\0') {
        b.gc = 0;
        return;
    }
    styles_.push_back(b.text[0] ? std::string(b.text)
                                : std::to_string(b.red) + "," + std::to_string(b.green) + "," +
                                      std::to_string(b.blue) + "," + std::to_string(b.width));
    b.gc = styles_.size();
}

void RecordingCanvas::FillRect(int x1, int y1, int x2, int y2, uintptr_t gc)
{
    recorded.push_back({RecordedPrimitive::fill_rect,
                        {{int16_t(x1), int16_t(y1)}, {int16_t(x2), int16_t(y2)}}, gc, {}, {}});
}

void RecordingCanvas::FillPolygon(const VecPoint *p, int n, uintptr_t gc)
{
    recorded.push_back({RecordedPrimitive::fill_polygon, {p, p + n}, gc, {}, {}});
}

void RecordingCanvas::DrawPolyline(const VecPoint *p, int n, uintptr_t gc)
{
    recorded.push_back({RecordedPrimitive::polyline, {p, p + n}, gc, {}, {}});
}

void RecordingCanvas::DrawLine(int x1, int y1, int x2, int y2, uintptr_t gc)
{
    recorded.push_back({RecordedPrimitive::line,
                        {{int16_t(x1), int16_t(y1)}, {int16_t(x2), int16_t(y2)}}, gc, {}, {}});
}

void RecordingCanvas::DrawLabel(LabelFont font, int x, int y, const char *text, int len)
{
    recorded.push_back({RecordedPrimitive::label, {{int16_t(x), int16_t(y)}}, 0, font,
                        std::string(text, size_t(len))});
}
