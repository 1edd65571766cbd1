// The trail's X half: the live and the played-back trail, the course-over-ground line, the
// heading line, and the overlay that draws them on every map through its driver's conversions.
#pragma once
#include "trail/track_trail.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

struct TrailState {
    TrackTrail live;       // this run's fixes
    TrackTrail played;     // the log being played back
    bool shown = true;
    int cog_minutes = 6;
    // The last two distinct positions shown and the speed: the course-over-ground line.
    bool have_course = false;
    double lat = 0, lon = 0, course = 0, knots = 0;
    double prev_lat = 0, prev_lon = 0;
    bool have_prev = false;
    bool dirty = false;    // a new position since the last repaint
    double drawn_heading = -1;  // the heading line last drawn, -1 none
};

// The heading line's length on the screen and on paper.
inline constexpr int kHeadingLinePixels = 60;
TrailState &trail_state();

void TrailReadSettings();
// A new position is about to be shown (gps_fix).
void TrailTakePosition();
void TrailDrawOverlay();
void TrailHeartbeat();
void TrailSetShown(bool on);
// The trail on paper, in the colours of the screen.
struct PrintJob;
class VectorCanvas;
void TrailPrint(PrintJob &job, VectorCanvas &canvas);

// Projection of a trail into view pixels: consecutive points that land on one pixel are one
// point, and a point's coordinates are held to the 16-bit range the X requests carry.
struct TrailProjection {
    void (*to_view)(double lat, double lon, int16_t *x, int16_t *y);
};
void TrailProject(const std::vector<TrailPoint> &line, const TrailProjection &proj, std::vector<XPoint> &out);

inline constexpr int kOverlayTrail = 90;   // below the marker, which is drawn over it
