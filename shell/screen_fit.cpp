#include "shell/screen_fit.h"

#include "shell/shell_rules.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

ScreenRect FitToScreen(ScreenRect r, int screen_width, int screen_height)
{
    r.width = std::clamp(r.width, 1, std::max(1, screen_width));
    r.height = std::clamp(r.height, 1, std::max(1, screen_height));
    r.x = std::clamp(r.x, 0, std::max(0, screen_width - r.width));
    r.y = std::clamp(r.y, 0, std::max(0, screen_height - r.height));
    return r;
}

namespace {

// A number of at most 7 digits (larger is clamped): no overflow on any text.
bool number(const char *&p, long &out)
{
    if (!std::isdigit(static_cast<unsigned char>(*p))) return false;
    out = 0;
    while (std::isdigit(static_cast<unsigned char>(*p))) {
        if (out < 10000000) out = out * 10 + (*p - '0');
        ++p;
    }
    return true;
}

}  // namespace

std::string FitGeometryText(const std::string &text, int default_width, int default_height,
                            int screen_width, int screen_height)
{
    const char *p = text.c_str();
    while (*p == ' ' || *p == '=') ++p;
    long w = default_width, h = default_height;
    long v = 0;
    if (number(p, v)) {
        w = v;
        if (*p == 'x' || *p == 'X') {
            ++p;
            if (number(p, v)) h = v;
        }
    }
    ScreenRect r{0, 0, int(std::min(w, 100000L)), int(std::min(h, 100000L))};
    r = FitToScreen(r, screen_width, screen_height);
    long offset[2] = {0, 0};
    for (int axis = 0; axis < 2; ++axis) {
        if (*p != '+' && *p != '-') break;
        const bool from_end = *p++ == '-';
        bool negative = false;
        if (*p == '-' || *p == '+') negative = *p++ == '-';
        if (!number(p, v)) break;
        v = negative ? -v : v;
        const int size = axis == 0 ? r.width : r.height;
        const int screen = axis == 0 ? screen_width : screen_height;
        offset[axis] = from_end ? screen - size - v : v;
    }
    r.x = int(std::clamp(offset[0], -100000L, 100000L));
    r.y = int(std::clamp(offset[1], -100000L, 100000L));
    r = FitToScreen(r, screen_width, screen_height);
    return format_geometry(r.width, r.height, r.x, r.y);
}
