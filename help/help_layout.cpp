#include "help/help_layout.h"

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
