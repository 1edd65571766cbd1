// Centring clamp, rectangle zoom and pixmap coverage of the map view.
#include "mapview/view_geometry.h"

#include <gtest/gtest.h>

namespace {

struct CentreCase {
    const char *what;
    int16_t origin;
    int click, view, zoom, map;
    int16_t expect;
};

TEST(MapViewGeometry, CentredOrigin)
{
    const CentreCase cases[] = {
        {"image narrower than the view, click near its right edge", 0, 590, 600, 1, 300, 0},
        {"plain pan to the right", 0, 300, 400, 1, 1000, 100},
        {"pan past the right edge stops at map - view", 500, 390, 400, 1, 1000, 600},
        {"pan to the left below zero stops at zero", 50, 0, 400, 1, 1000, 0},
        {"zoom scales the move", 0, 300, 400, 4, 10000, 400},
        {"the clamp uses the view size unscaled by the zoom", 0, 399, 400, 4, 1000, 600},
        {"odd view width halves by integer division", 10, 0, 401, 1, 1000, 0},
        {"zoom scales a move to the left", 4000, 100, 400, 3, 20000, 3700},
    };
    for (const auto &c : cases)
        EXPECT_EQ(centred_origin(c.origin, c.click, c.view, c.zoom, c.map), c.expect) << c.what;
}

TEST(MapViewGeometry, RectangleZoom)
{
    // A rectangle a quarter of the view at zoom 4 gives zoom 1 centred on it.
    RectZoom z = zoom_to_rect(100, 60, 200, 135, 400, 300, 4, 1000, 2000);
    ASSERT_TRUE(z.valid);
    EXPECT_EQ(z.zoom, 1);
    EXPECT_EQ(z.origin_x, (100 + 50) * 4 + 1000 - 200);
    EXPECT_EQ(z.origin_y, (60 + 37) * 4 + 2000 - 150);

    // Corners in either order give the same result.
    RectZoom r = zoom_to_rect(200, 135, 100, 60, 400, 300, 4, 1000, 2000);
    EXPECT_EQ(r.zoom, z.zoom);
    EXPECT_EQ(r.origin_x, z.origin_x);
    EXPECT_EQ(r.origin_y, z.origin_y);

    // A half-view rectangle at zoom 8 halves the zoom; near the map's corner the origin
    // would go negative and stays 0.
    z = zoom_to_rect(0, 10, 100, 160, 400, 300, 8, 0, 0);
    EXPECT_EQ(z.zoom, 4);
    EXPECT_EQ(z.origin_x, 0);
    EXPECT_EQ(z.origin_y, (10 + 75) * 8 - 150 * 4);

    // A rectangle wider than the view still zooms by at least a factor of 1.
    z = zoom_to_rect(0, 0, 900, 10, 400, 300, 6, 0, 0);
    EXPECT_EQ(z.zoom, 6);

    EXPECT_FALSE(zoom_to_rect(5, 5, 5, 50, 400, 300, 4, 0, 0).valid);
    EXPECT_FALSE(zoom_to_rect(5, 5, 50, 50, 0, 0, 4, 0, 0).valid);
}

long area(const ViewRect &r) { return static_cast<long>(r.w) * r.h; }

TEST(MapViewGeometry, UncoveredPartsTileTheRest)
{
    struct Case {
        const char *what;
        ViewRect cover, want;
    } cases[] = {
        {"small image in a large view", covered_part(300, 200, 0, 0), {0, 0, 600, 400}},
        {"image scrolled to its corner", covered_part(1000, 800, 800, 700), {0, 0, 400, 300}},
        {"exposed strip across the edge", covered_part(300, 200, 0, 0), {250, 150, 100, 100}},
        {"exposed strip inside the image", covered_part(300, 200, 0, 0), {10, 10, 50, 50}},
        {"exposed strip outside the image", covered_part(300, 200, 0, 0), {400, 300, 50, 50}},
    };
    for (const auto &c : cases) {
        ViewRect out[4];
        const int n = uncovered_parts(c.want, c.cover, out);
        long total = area(intersect(c.want, c.cover));
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(area(intersect(out[i], c.want)), area(out[i])) << c.what;
            EXPECT_EQ(area(intersect(out[i], c.cover)), 0) << c.what;
            for (int j = 0; j < i; ++j) EXPECT_EQ(area(intersect(out[i], out[j])), 0) << c.what;
            total += area(out[i]);
        }
        EXPECT_EQ(total, area(c.want)) << c.what;
    }
    const ViewRect corner = covered_part(1000, 800, 800, 700);
    EXPECT_EQ(corner.w, 200);
    EXPECT_EQ(corner.h, 100);
}

}  // namespace
