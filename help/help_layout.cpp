#include "help/help_layout.h"

#include <algorithm>

#include <cstdio>

HelpGeometry HelpInitialGeometry(const std::string &stored, int main_x, int main_y)
{
    HelpGeometry g{310, 500, main_x, main_y + 50};
    HelpGeometry s{};
    if (std::sscanf(stored.c_str(), "%dx%d+%d+%d", &s.width, &s.height, &s.x, &s.y) == 4)
        g = s;
    return g;
}

std::string HelpLayoutText(const HelpGeometry &g)
{
    if (g.width <= 100 || g.height <= 100 || g.x < 1 || g.y < 1)
        return {};
    char buf[64];
    std::snprintf(buf, sizeof buf, "%dx%d+%d+%d", g.width, g.height, g.x, g.y);
    return buf;
}

bool HelpBesideDialog(const HelpGeometry &h, int dx, int dy, int dw, int dh, int screen_w, int screen_h,
                      int *x, int *y)
{
    const bool overlap = h.x < dx + dw && dx < h.x + h.width && h.y < dy + dh && dy < h.y + h.height;
    if (!overlap) {
        *x = h.x;
        *y = h.y;
        return true;
    }
    constexpr int gap = 8;
    const int top = std::clamp(dy, 0, std::max(screen_h - h.height, 0));
    if (dx + dw + gap + h.width <= screen_w) {
        *x = dx + dw + gap;
        *y = top;
        return true;
    }
    if (dx - gap - h.width >= 0) {
        *x = dx - gap - h.width;
        *y = top;
        return true;
    }
    if (dy + dh + gap + h.height <= screen_h) {
        *x = std::clamp(dx, 0, std::max(screen_w - h.width, 0));
        *y = dy + dh + gap;
        return true;
    }
    return false;
}
