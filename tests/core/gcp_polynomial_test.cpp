// Control-point polynomials: points of a known affine placement (UTM metres from pixels, a
// slight rotation) give that placement back both ways for every order and any number of
// points, far more than a chart's REF points; points on a line or too few are refused.
#include "raster/gcp_polynomial.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

void truth(double pixel, double line, double *x, double *y)
{
    *x = 431250.0 + 29.9 * pixel + 0.8 * line;
    *y = 4321000.0 - 0.7 * pixel - 30.1 * line;
}

std::vector<ControlPoint> grid(int across, int down)
{
    std::vector<ControlPoint> pts;
    for (int j = 0; j < down; ++j)
        for (int i = 0; i < across; ++i) {
            ControlPoint c;
            c.pixel = 7.5 + i * 9000.0 / across;
            c.line = 3.25 + j * 7000.0 / down;
            truth(c.pixel, c.line, &c.x, &c.y);
            pts.push_back(c);
        }
    return pts;
}

}  // namespace

TEST(GcpPolynomial, AnAffinePlacementComesBackBothWaysForEveryOrderAndCount)
{
    const struct {
        int across, down, order;
    } cases[] = {{3, 1, 1}, {2, 2, 1}, {3, 3, 2}, {4, 4, 3}, {20, 20, 2}, {25, 24, 3}};
    for (const auto &c : cases) {
        std::vector<ControlPoint> pts = grid(c.across, c.down);
        if (c.down == 1) pts[1].line += 500;   // three points, not on a line
        if (c.down == 1) truth(pts[1].pixel, pts[1].line, &pts[1].x, &pts[1].y);
        SCOPED_TRACE(std::to_string(pts.size()) + " points, order " + std::to_string(c.order));
        GcpPolynomial p;
        std::string why;
        ASSERT_TRUE(gcp_fit(pts, c.order, p, &why)) << why;
        for (const auto &[pixel, line] : {std::pair{0.0, 0.0}, {8999.5, 6999.5}, {1234.25, 4321.75}}) {
            double x = 0, y = 0, bp = 0, bl = 0, tx = 0, ty = 0;
            truth(pixel, line, &tx, &ty);
            gcp_to_crs(p, pixel, line, &x, &y);
            EXPECT_NEAR(x, tx, 1e-5);
            EXPECT_NEAR(y, ty, 1e-5);
            gcp_to_image(p, tx, ty, &bp, &bl);
            EXPECT_NEAR(bp, pixel, 1e-6);
            EXPECT_NEAR(bl, line, 1e-6);
        }
    }
}

TEST(GcpPolynomial, TooFewPointsOrPointsOnALineAreRefused)
{
    std::vector<ControlPoint> line;
    for (int i = 0; i < 8; ++i) {
        ControlPoint c;
        c.pixel = c.line = 100.0 * i;
        truth(c.pixel, c.line, &c.x, &c.y);
        line.push_back(c);
    }
    const struct {
        std::vector<ControlPoint> points;
        int order;
        const char *why;
    } cases[] = {
        {grid(2, 1), 1, "It has 2 control points, and at least 3 are needed to place it."},
        {grid(5, 1), 2, "It has 5 control points, and at least 6 are needed to place it."},
        {line, 1, "lie on one line"},
    };
    for (const auto &c : cases) {
        GcpPolynomial p;
        std::string why;
        EXPECT_FALSE(gcp_fit(c.points, c.order, p, &why));
        EXPECT_NE(why.find(c.why), std::string::npos) << why;
        EXPECT_EQ(p.order, 0);
    }
}
