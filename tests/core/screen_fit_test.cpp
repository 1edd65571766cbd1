// Saved places and sizes are fitted to the screen in use: never larger than it, never off it.
#include "shell/screen_fit.h"

#include <gtest/gtest.h>

namespace {

TEST(ScreenFit, GeometryTextsFitTheScreen)
{
    struct Row {
        const char *text, *want;
    } rows[] = {
        {"33000x800+0+0", "1024x768+0+0"},
        {"600x400+10+20", "600x400+10+20"},
        {"600x400+900+700", "600x400+424+368"},     // moved back on, size kept
        {"600x400-0-0", "600x400+424+368"},         // from the right and bottom
        {"600x400+-50+-20", "600x400+0+0"},
        {"99999999999999999999x5+0+0", "1024x5+0+0"},
        {"0x0+0+0", "1x1+0+0"},
        {"", "600x400+0+0"},                         // the default size
        {"+100+100", "600x400+100+100"},
    };
    for (const Row &r : rows) EXPECT_EQ(FitGeometryText(r.text, 600, 400, 1024, 768), r.want) << r.text;
}

TEST(ScreenFit, PlacesLieWhollyOnTheScreen)
{
    const ScreenRect dial = FitToScreen({1000, 10, 162, 162}, 1024, 768);
    EXPECT_EQ(dial.x, 1024 - 162);
    EXPECT_EQ(dial.y, 10);
    const ScreenRect big = FitToScreen({-5, 5000, 2000, 100}, 1024, 768);
    EXPECT_EQ(big.width, 1024);
    EXPECT_EQ(big.x, 0);
    EXPECT_EQ(big.y, 668);
}

}  // namespace
