// Zoom steps of charts and GeoTIFF maps.
#include "raster/raster_zoom.h"

#include <gtest/gtest.h>

TEST(RasterZoom, StepTable)
{
    struct Case {
        const char *what;
        ZoomStep step;
        ZoomView before;
        int32_t map_w, map_h;
        bool taken;
        ZoomView after;
    };
    // A 600 x 400 view throughout.
    const Case cases[] = {
        {"out one step shifts by half a view", ZoomStep::out, {2000, 1000, 4}, 13000, 6000, true, {1700, 800, 5}},
        {"out near the top-left clamps at 0", ZoomStep::out, {100, 50, 4}, 13000, 6000, true, {0, 0, 5}},
        {"out at 12 only rings", ZoomStep::out, {10, 10, 12}, 13000, 6000, false, {10, 10, 12}},
        {"out 4x at 10 goes to 12, two half views", ZoomStep::out4, {5000, 3000, 10}, 13000, 6000, true, {4400, 2600, 12}},
        {"out 4x at 12 only rings", ZoomStep::out4, {5000, 3000, 12}, 13000, 6000, false, {5000, 3000, 12}},
        {"out 4x at 4 goes to 8", ZoomStep::out4, {3000, 2000, 4}, 13000, 6000, true, {1800, 1200, 8}},
        {"in shifts by half a view", ZoomStep::in, {1000, 500, 4}, 13000, 6000, true, {1300, 700, 3}},
        {"in at 1 only rings", ZoomStep::in, {0, 0, 1}, 13000, 6000, false, {0, 0, 1}},
        {"in on a narrow chart keeps origin x", ZoomStep::in, {0, 500, 4}, 1500, 6000, true, {0, 700, 3}},
        {"in on a low chart keeps origin y", ZoomStep::in, {900, 0, 3}, 13000, 700, true, {1200, 0, 2}},
    };
    for (const auto &c : cases) {
        // The step changes the view in place, so each row works on a copy.
        ZoomView v = c.before;
        // The result tells whether the step was taken. In the refused rows the expected view
        // equals the starting one, so the checks below also prove that a refusal leaves origin and
        // zoom untouched.
        EXPECT_EQ(raster_zoom_step(c.step, v, 600, 400, c.map_w, c.map_h), c.taken) << c.what;
        EXPECT_EQ(v.origin_x, c.after.origin_x) << c.what;
        EXPECT_EQ(v.origin_y, c.after.origin_y) << c.what;
        EXPECT_EQ(v.zoom, c.after.zoom) << c.what;
    }
}
