#include "route/route_hit.h"

#include <algorithm>
#include <cstdlib>

int point_on_line(int px, int py, int qx, int qy, int tx, int ty)
{
    // T is off the line when its cross product with PQ reaches the larger extent of PQ.
    const long cross = static_cast<long>(qy - py) * (tx - px) - static_cast<long>(ty - py) * (qx - px);
    if (std::labs(cross) >= std::max(std::abs(qx - px), std::abs(qy - py))) return 0;
    if ((qx < px && px < tx) || (qy < py && py < ty)) return 1;
    if ((tx < px && px < qx) || (ty < py && py < qy)) return 1;
    if ((px < qx && qx < tx) || (py < qy && qy < ty)) return 3;
    if ((tx < qx && qx < px) || (ty < qy && qy < py)) return 3;
    return 2;
}

RouteHit route_hit_points(const std::vector<ViewPoint> &points, int x, int y)
{
    for (size_t i = 1; i < points.size(); ++i) {
        const ViewPoint p = points[i - 1], q = points[i];
        if (std::abs(x - p.x) < 3 && std::abs(y - p.y) < 3)
            return {RouteHit::OnWaypoint, static_cast<int>(i - 1)};
        if (std::abs(x - q.x) < 3 && std::abs(y - q.y) < 3)
            return {RouteHit::OnWaypoint, static_cast<int>(i)};
        // Arithmetic shifts: a 4-pixel grid makes the test forgiving by a pixel or two.
        if (point_on_line(p.x >> 2, p.y >> 2, q.x >> 2, q.y >> 2, x >> 2, y >> 2) == 2)
            return {RouteHit::OnLeg, static_cast<int>(i)};
    }
    return {};
}
