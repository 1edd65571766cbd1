// The boat's trail: the positions of the fixes shown, thinned as they arrive so that a day
// of fixes at 1 Hz stays a few thousand points, dropped once older than the kept time.
// Core: positions and times only; the overlay projects them through the current map.
#pragma once
#include <cstddef>
#include <deque>
#include <vector>

struct TrailPoint {
    double lat = 0, lon = 0;
    double t = 0;   // seconds (UTC of the fix)
};

struct TrailLimits {
    double keep_seconds = 24 * 3600.0;
    // A fix between two kept points may lie this far off the straight line between them.
    double tolerance_m = 10.0;
    // Longest straight piece, and most fixes folded into one, so a point is kept at least
    // this often even on a straight course or at anchor.
    double max_step_m = 2000.0;
    std::size_t max_folded = 300;
    // Most kept points; beyond it every second point of the older half goes.
    std::size_t cap = 20000;
};

class TrackTrail {
public:
    explicit TrackTrail(TrailLimits limits = {}) : limits_(limits) {}
    void set_limits(const TrailLimits &l) { limits_ = l; }
    const TrailLimits &limits() const { return limits_; }

    // A new fix. A fix older than the last one (a log rewound, another log) starts afresh.
    void add(double lat, double lon, double t);
    void clear();

    // The line to draw: the kept points, then the latest fix.
    void line(std::vector<TrailPoint> &out) const;
    std::size_t kept() const { return kept_.size(); }
    bool empty() const { return kept_.empty(); }
    const TrailPoint *latest() const;

private:
    void expire(double now);
    void keep(const TrailPoint &p);

    TrailLimits limits_;
    std::deque<TrailPoint> kept_;
    std::vector<TrailPoint> pending_;   // fixes since the last kept point, the latest last
};

// Metres between two positions on a local plane about the first (good to a fraction of a
// percent over the few kilometres the thinning looks at).
double TrailLocalMetres(const TrailPoint &a, const TrailPoint &b);
// Distance of p from the straight segment a-b, on that plane, in metres.
double TrailOffsetMetres(const TrailPoint &a, const TrailPoint &b, const TrailPoint &p);
