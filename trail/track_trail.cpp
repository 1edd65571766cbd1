#include "trail/track_trail.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kMetresPerDegree = 111320.0;

struct Flat {
    double x, y;
};

// p relative to a, in metres east and north.
Flat flat(const TrailPoint &a, const TrailPoint &p)
{
    double dlon = p.lon - a.lon;
    if (dlon > 180) dlon -= 360;
    if (dlon < -180) dlon += 360;
    return {dlon * kMetresPerDegree * std::cos(a.lat * kPi / 180.0), (p.lat - a.lat) * kMetresPerDegree};
}

}  // namespace

double TrailLocalMetres(const TrailPoint &a, const TrailPoint &b)
{
    const Flat f = flat(a, b);
    return std::hypot(f.x, f.y);
}

double TrailOffsetMetres(const TrailPoint &a, const TrailPoint &b, const TrailPoint &p)
{
    const Flat e = flat(a, b), q = flat(a, p);
    const double len2 = e.x * e.x + e.y * e.y;
    double s = len2 > 0 ? (q.x * e.x + q.y * e.y) / len2 : 0.0;
    s = std::clamp(s, 0.0, 1.0);
    return std::hypot(q.x - s * e.x, q.y - s * e.y);
}

void TrackTrail::clear()
{
    kept_.clear();
    pending_.clear();
}

const TrailPoint *TrackTrail::latest() const
{
    if (!pending_.empty()) return &pending_.back();
    return kept_.empty() ? nullptr : &kept_.back();
}

void TrackTrail::keep(const TrailPoint &p)
{
    kept_.push_back(p);
    if (kept_.size() <= limits_.cap) return;
    // Over the cap: the older half at half the density, the recent track as it was.
    const std::size_t half = kept_.size() / 2;
    std::deque<TrailPoint> thinned;
    for (std::size_t i = 0; i < half; i += 2) thinned.push_back(kept_[i]);
    thinned.insert(thinned.end(), kept_.begin() + static_cast<std::ptrdiff_t>(half), kept_.end());
    kept_.swap(thinned);
}

void TrackTrail::expire(double now)
{
    const double oldest = now - limits_.keep_seconds;
    while (!kept_.empty() && kept_.front().t < oldest) kept_.pop_front();
    // The line then starts at the oldest fix still kept, pending or not.
    if (kept_.empty() && !pending_.empty()) {
        auto first = std::find_if(pending_.begin(), pending_.end(), [&](const TrailPoint &p) { return p.t >= oldest; });
        if (first != pending_.end()) kept_.push_back(*first);
        pending_.erase(pending_.begin(), first == pending_.end() ? first : first + 1);
    }
}

void TrackTrail::add(double lat, double lon, double t)
{
    if (!std::isfinite(lat) || !std::isfinite(lon) || !std::isfinite(t)) return;
    const TrailPoint p{lat, lon, t};
    const TrailPoint *last = latest();
    if (last && t < last->t) clear();
    if (kept_.empty()) {
        kept_.push_back(p);
        expire(t);
        return;
    }
    pending_.push_back(p);
    // Opening window: the last kept point and the new fix make a straight piece as long as
    // every fix between them lies near it; otherwise the fix before this one is kept.
    const TrailPoint &anchor = kept_.back();
    bool bend = pending_.size() > limits_.max_folded || TrailLocalMetres(anchor, p) > limits_.max_step_m;
    for (std::size_t i = 0; !bend && i + 1 < pending_.size(); ++i)
        bend = TrailOffsetMetres(anchor, p, pending_[i]) > limits_.tolerance_m;
    if (bend && pending_.size() >= 2) {
        keep(pending_[pending_.size() - 2]);
        pending_.erase(pending_.begin(), pending_.end() - 1);
    } else if (bend) {
        keep(p);
        pending_.clear();
    }
    expire(t);
}

void TrackTrail::line(std::vector<TrailPoint> &out) const
{
    out.assign(kept_.begin(), kept_.end());
    if (!pending_.empty()) out.push_back(pending_.back());
}
