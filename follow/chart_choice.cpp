#include "follow/chart_choice.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Metres per degree of latitude and of longitude at the equator, near enough for margins.
constexpr double kLatMetres = 110574.0, kLonMetres = 111319.5;

}  // namespace

void BoundsIndex::clear() { maps_.clear(); }

void BoundsIndex::add(MapBounds b) { maps_.push_back(std::move(b)); }

const MapBounds *BoundsIndex::find(const std::string &file) const
{
    for (const MapBounds &m : maps_)
        if (m.file == file) return &m;
    return nullptr;
}

double metres_inside(const MapBounds &map, double lat, double lon)
{
    // A plane about the position: metres east and north of it.
    const double kx = kLonMetres * std::cos(lat * kPi / 180), ky = kLatMetres;
    const std::vector<BoundsPoint> &ring = map.outline;
    const std::size_t n = ring.size();
    if (n < 3) return -std::numeric_limits<double>::infinity();
    bool inside = false;
    double nearest = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0, j = n - 1; i < n; j = i++) {
        const double xi = (ring[i].lon - lon) * kx, yi = (ring[i].lat - lat) * ky;
        const double xj = (ring[j].lon - lon) * kx, yj = (ring[j].lat - lat) * ky;
        if ((yi > 0) != (yj > 0) && 0 < xj + (xi - xj) * (0 - yj) / (yi - yj)) inside = !inside;
        // Distance from the origin to the edge.
        const double dx = xi - xj, dy = yi - yj, len2 = dx * dx + dy * dy;
        const double t = len2 > 0 ? std::clamp(-(xj * dx + yj * dy) / len2, 0.0, 1.0) : 0.0;
        nearest = std::min(nearest, std::hypot(xj + t * dx, yj + t * dy));
    }
    return inside ? nearest : -nearest;
}

double follow_margin(const MapBounds &map, const FollowMargins &m)
{
    return std::max(m.min_metres, m.pixels * map.metres_per_pixel);
}

namespace {

// The finest map (then the one holding the position deepest) at least `need(map)` metres
// inside, finer than `coarsest` metres per pixel; null when none.
template <class Need>
const MapBounds *best_holding(const BoundsIndex &index, const MapBounds *skip, double lat, double lon,
                              double coarsest, const std::set<std::string> &failed, Need need)
{
    const MapBounds *best = nullptr;
    double best_depth = 0;
    for (const MapBounds &m : index.maps()) {
        // The box first: most of a library lies elsewhere.
        if (lat <= m.south || lat >= m.north || lon <= m.west || lon >= m.east) continue;
        if (&m == skip || m.metres_per_pixel >= coarsest) continue;
        if (best && m.metres_per_pixel > best->metres_per_pixel) continue;
        if (!failed.empty() && failed.count(m.file)) continue;
        const double depth = metres_inside(m, lat, lon);
        if (depth < need(m)) continue;
        if (best && m.metres_per_pixel == best->metres_per_pixel && depth <= best_depth) continue;
        best = &m;
        best_depth = depth;
    }
    return best;
}

}  // namespace

FollowDecision choose_follow_map(const BoundsIndex &index, const MapBounds *shown, double lat, double lon,
                                 const std::set<std::string> &failed, const FollowMargins &m)
{
    const double any = std::numeric_limits<double>::infinity();
    auto deep = [&](const MapBounds &b) { return follow_margin(b, m); };
    if (!shown) {
        const MapBounds *b = best_holding(index, nullptr, lat, lon, any, failed, deep);
        return b ? FollowDecision{FollowDecision::open_map, b} : FollowDecision{};
    }
    if (metres_inside(*shown, lat, lon) > -follow_margin(*shown, m)) {
        // Still on the shown map: only a clearly finer one, well inside, replaces it.
        const MapBounds *b = best_holding(index, shown, lat, lon, shown->metres_per_pixel * m.finer, failed, deep);
        return b ? FollowDecision{FollowDecision::open_map, b} : FollowDecision{};
    }
    // Off the shown map: the best map that holds the position at all, else the world.
    const MapBounds *b = best_holding(index, shown, lat, lon, any, failed, [](const MapBounds &) { return 0.0; });
    return b ? FollowDecision{FollowDecision::open_map, b} : FollowDecision{FollowDecision::open_world, nullptr};
}
