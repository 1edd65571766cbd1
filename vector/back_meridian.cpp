#include "vector/back_meridian.h"

#include <algorithm>

namespace {

int64_t short_way(int64_t d)
{
    if (d > 180000000) return d - 360000000;
    if (d < -180000000) return d + 360000000;
    return d;
}

// The latitude where the edge a-b meets the meridian u.
int32_t lat_at(const RelVertex &a, const RelVertex &b, int64_t u)
{
    if (b.u == a.u) return a.lat;
    const double t = double(u - a.u) / double(b.u - a.u);
    return int32_t(a.lat + t * (double(b.lat) - a.lat));
}

// One half-plane of the Sutherland-Hodgman clip: keeps u <= bound (east) or u >= bound.
void clip(const std::vector<RelVertex> &in, int64_t bound, bool east, std::vector<RelVertex> &out)
{
    out.clear();
    if (in.empty()) return;
    auto inside = [&](const RelVertex &p) { return east ? p.u <= bound : p.u >= bound; };
    RelVertex prev = in.back();
    bool prev_in = inside(prev);
    for (const RelVertex &p : in) {
        const bool p_in = inside(p);
        if (p_in != prev_in) out.push_back({bound, lat_at(prev, p, bound)});
        if (p_in) out.push_back(p);
        prev = p;
        prev_in = p_in;
    }
}

bool on_cut(const RelVertex &p) { return p.u == kBackMeridianBound || p.u == -kBackMeridianBound; }

}  // namespace

void CutRingAtBackMeridian(const std::vector<RelVertex> &ring, std::vector<CutPiece> &pieces)
{
    pieces.clear();
    if (ring.size() < 3) return;
    // Unwrapped: each step the short way round, so the ring is continuous in u.
    std::vector<RelVertex> u;
    u.reserve(ring.size() + 2);
    u.push_back(ring.front());
    int64_t lat_sum = ring.front().lat;
    for (size_t i = 1; i < ring.size(); ++i) {
        u.push_back({u.back().u + short_way(ring[i].u - ring[i - 1].u), ring[i].lat});
        lat_sum += ring[i].lat;
    }
    // A ring round a pole comes back a whole turn away from where it started: it is closed
    // through that pole.
    const int64_t net = u.back().u + short_way(ring.front().u - ring.back().u) - u.front().u;
    if (net != 0) {
        const int32_t pole = lat_sum < 0 ? -90000000 : 90000000;
        const int64_t end = u.front().u + net;
        u.push_back({end, pole});
        u.push_back({u.front().u, pole});
    }
    int64_t lo = u.front().u, hi = lo;
    for (const RelVertex &p : u) lo = std::min(lo, p.u), hi = std::max(hi, p.u);

    std::vector<RelVertex> shifted, half, whole;
    for (int64_t k = -720000000; k <= 720000000; k += 360000000) {
        if (hi + k < -kBackMeridianBound || lo + k > kBackMeridianBound) continue;
        shifted = u;
        for (RelVertex &p : shifted) p.u += k;
        clip(shifted, kBackMeridianBound, true, half);
        clip(half, -kBackMeridianBound, false, whole);
        if (whole.size() < 3) continue;
        CutPiece piece;
        piece.v.reserve(whole.size() + 8);
        // Closed explicitly, so the edge back to the start carries its own mark.
        whole.push_back(whole.front());
        for (size_t i = 0; i < whole.size(); ++i) {
            const RelVertex &p = whole[i];
            const bool cut = i > 0 && on_cut(p) && whole[i - 1].u == p.u;
            if (cut) {
                // The cut is a curve on the window: points every 5 degrees along it.
                const int32_t from = whole[i - 1].lat, step = p.lat > from ? 5000000 : -5000000;
                for (int64_t lat = int64_t(from) + step; (step > 0) ? lat < p.lat : lat > p.lat; lat += step) {
                    piece.v.push_back({p.u, int32_t(lat)});
                    piece.cut.push_back(1);
                }
            }
            piece.v.push_back(p);
            piece.cut.push_back(cut ? 1 : 0);
        }
        pieces.push_back(std::move(piece));
    }
}
