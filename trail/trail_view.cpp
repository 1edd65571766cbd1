// The trail follows the marker: every new position shown goes into the live trail, or, while
// a log plays back, into the played one, so a playback never joins this run's track. The
// view is repainted at the heartbeat when something moved, never per fix (a playback at
// x100 brings a hundred a second).
#include "trail/trail_view.h"

#include "geo/geodesic.h"
#include "gps/gps_protocol.h"
#include "mapview/current_map.h"
#include "mapview/georef_view.h"
#include "mapview/mapview.h"
#include "print/print_job.h"
#include "canvas/canvas.h"
#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/colours.h"
#include "tracklog/playback_dialog.h"

#include <algorithm>
#include <cmath>
#include <ctime>

namespace {

GC trail_gc = nullptr;
std::vector<TrailPoint> line_buf;
std::vector<XPoint> point_buf;
std::vector<VecPoint> dash_buf;

bool view_ready()
{
    return app.draw_w && XtIsRealized(app.draw_w) && curmap.pixmap != None && map_calibrated();
}

void draw_line(Display *d, Window w, const TrackTrail &t, const char *colour)
{
    if (t.empty()) return;
    t.line(line_buf);
    TrailProject(line_buf, TrailProjection{latlon_to_screen}, point_buf);
    if (point_buf.size() < 2) return;
    XSetForeground(d, trail_gc, LookupColorPixel(app.draw_w, colour));
    XSetLineAttributes(d, trail_gc, 2, LineSolid, CapRound, JoinRound);
    // XDrawLines takes as many points as one request holds; longer lines go in pieces that
    // share their end points.
    const std::size_t chunk = 16000;
    for (std::size_t i = 0; i + 1 < point_buf.size(); i += chunk - 1) {
        const std::size_t n = std::min(chunk, point_buf.size() - i);
        XDrawLines(d, w, trail_gc, &point_buf[i], static_cast<int>(n), CoordModeOrigin);
    }
}

// The course over the ground ahead of the boat, as far as the present speed takes it, in
// view pixels; false when there is none to draw.
bool cog_line(const TrailState &s, int16_t *x0, int16_t *y0, int16_t *x1, int16_t *y1)
{
    if (s.cog_minutes <= 0 || !s.have_course || s.knots <= 0.1 || !gps_fix.has_position) return false;
    const GeodesicPoint e = GeodesicDirect(s.lat, s.lon, s.course, s.knots * 1852.0 / 60.0 * s.cog_minutes);
    latlon_to_screen(s.lat, s.lon, x0, y0);
    latlon_to_screen(e.latitude, e.longitude, x1, y1);
    return true;
}

// The heading the live receiver gives now, or -1: a played log has none, and a server
// not answering has no fresh one.
double live_heading()
{
    if (!gps_fix.has_heading || !gps_fix.answering || gps_fix.reconnecting || !FixUsable(gps_fix) ||
        !PlaybackFinished())
        return -1;
    return gps_fix.heading;
}

// The heading line from the marker, kHeadingLinePixels long, in view pixels. Its direction
// on the screen is the map's own: a point ahead along the heading is projected, at a
// distance that puts it a few dozen pixels off, so the rounding to whole pixels does not
// bend it.
bool heading_line(const TrailState &s, int16_t *x0, int16_t *y0, int16_t *x1, int16_t *y1)
{
    const double heading = live_heading();
    if (heading < 0 || !s.have_prev) return false;
    latlon_to_screen(s.lat, s.lon, x0, y0);
    double metres = 500, dx = 0, dy = 0, len = 0;
    for (int i = 0; i < 6; ++i) {
        const GeodesicPoint e = GeodesicDirect(s.lat, s.lon, heading, metres);
        int16_t ex = 0, ey = 0;
        latlon_to_screen(e.latitude, e.longitude, &ex, &ey);
        dx = ex - *x0, dy = ey - *y0, len = std::hypot(dx, dy);
        if (len >= 2.0 * kHeadingLinePixels && len <= 1000) break;
        metres *= len > 0 ? std::clamp(4.0 * kHeadingLinePixels / len, 1e-3, 1e3) : 1e3;
        metres = std::clamp(metres, 1.0, 2e6);
    }
    if (len < 1) return false;
    *x1 = static_cast<int16_t>(std::lround(*x0 + dx * kHeadingLinePixels / len));
    *y1 = static_cast<int16_t>(std::lround(*y0 + dy * kHeadingLinePixels / len));
    return true;
}

}  // namespace

TrailState &trail_state()
{
    static TrailState s;
    return s;
}

void TrailReadSettings()
{
    TrailState &s = trail_state();
    const char *path = app.profile_path.c_str();
    s.shown = ReadSettingBool(settings::kTrailShown, path);
    TrailLimits l = s.live.limits();
    l.keep_seconds = std::clamp(ReadSettingInt(settings::kTrailHours, path), 1, 24 * 31) * 3600.0;
    s.live.set_limits(l);
    s.played.set_limits(l);
    s.cog_minutes = std::clamp(ReadSettingInt(settings::kTrailCogMinutes, path), 0, 240);
}

void TrailProject(const std::vector<TrailPoint> &line, const TrailProjection &proj, std::vector<XPoint> &out)
{
    out.clear();
    for (const TrailPoint &p : line) {
        int16_t x = 0, y = 0;
        proj.to_view(p.lat, p.lon, &x, &y);
        if (!out.empty() && out.back().x == x && out.back().y == y) continue;
        out.push_back(XPoint{x, y});
    }
}

void TrailTakePosition()
{
    TrailState &s = trail_state();
    const double t = gps_fix.time > 0 ? static_cast<double>(gps_fix.time) : static_cast<double>(std::time(nullptr));
    const bool playing = !PlaybackFinished();
    (playing ? s.played : s.live).add(gps_fix.lat, gps_fix.lon, t);
    if (s.have_prev && (s.prev_lat != gps_fix.lat || s.prev_lon != gps_fix.lon)) {
        s.course = GeodesicInverse(s.prev_lat, s.prev_lon, gps_fix.lat, gps_fix.lon).course;
        s.have_course = true;
    }
    s.prev_lat = s.lat = gps_fix.lat;
    s.prev_lon = s.lon = gps_fix.lon;
    s.have_prev = true;
    s.knots = gps_fix.speed;
    s.dirty = true;
}

void TrailDrawOverlay()
{
    TrailState &s = trail_state();
    if (!s.shown || !view_ready()) return;
    Display *d = XtDisplay(app.draw_w);
    const Window w = XtWindow(app.draw_w);
    if (!trail_gc) trail_gc = XCreateGC(d, w, 0, nullptr);
    draw_line(d, w, s.played, "purple");
    draw_line(d, w, s.live, "orange red");
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (cog_line(s, &x0, &y0, &x1, &y1)) {
        XSetForeground(d, trail_gc, LookupColorPixel(app.draw_w, "black"));
        XSetLineAttributes(d, trail_gc, 2, LineOnOffDash, CapButt, JoinRound);
        XDrawLine(d, w, trail_gc, x0, y0, x1, y1);
    }
    // Solid, in its own colour: the way the bow points, beside the dashed way the boat goes.
    s.drawn_heading = live_heading();
    if (heading_line(s, &x0, &y0, &x1, &y1)) {
        XSetForeground(d, trail_gc, LookupColorPixel(app.draw_w, "blue"));
        XSetLineAttributes(d, trail_gc, 2, LineSolid, CapButt, JoinRound);
        XDrawLine(d, w, trail_gc, x0, y0, x1, y1);
    }
}

void TrailHeartbeat()
{
    TrailState &s = trail_state();
    // A heading that turns, appears or goes stale redraws the view as a new position does.
    const double heading = live_heading();
    const bool want = heading >= 0, drawn = s.drawn_heading >= 0;
    if (s.shown && view_ready() && (want != drawn || (want && std::fabs(heading - s.drawn_heading) >= 0.5)))
        s.dirty = true;
    if (!s.dirty) return;
    s.dirty = false;
    if (s.shown) MapViewRefresh(0);
}

void TrailSetShown(bool on)
{
    trail_state().shown = on;
    WriteSettingBool(settings::kTrailShown, on, app.profile_path.c_str());
    MapViewRefresh(0);
}

namespace {

void print_line(VectorCanvas &canvas, const TrackTrail &t, int16_t r, int16_t g, int16_t b)
{
    if (t.empty()) return;
    t.line(line_buf);
    TrailProject(line_buf, TrailProjection{latlon_to_screen}, point_buf);
    if (point_buf.size() < 2) return;
    StyleBlock style;
    style.red = r, style.green = g, style.blue = b, style.width = 2;
    canvas.MakeStyleGC(style);
    std::vector<VecPoint> pts(point_buf.size());
    for (std::size_t i = 0; i < pts.size(); ++i) pts[i] = VecPoint{point_buf[i].x, point_buf[i].y};
    DrawPolyline(canvas, pts.data(), static_cast<int>(pts.size()), style);
}

}  // namespace

void TrailPrint(PrintJob &, VectorCanvas &canvas)
{
    TrailState &s = trail_state();
    if (!s.shown || !map_calibrated()) return;
    print_line(canvas, s.played, 0xa0, 0x20, 0xf0);
    print_line(canvas, s.live, 0xff, 0x45, 0x00);
    int16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    if (heading_line(s, &x0, &y0, &x1, &y1)) {
        StyleBlock style;
        style.blue = 0xff, style.width = 2;
        canvas.MakeStyleGC(style);
        const VecPoint ends[2] = {{x0, y0}, {x1, y1}};
        DrawPolyline(canvas, ends, 2, style);
    }
    if (!cog_line(s, &x0, &y0, &x1, &y1)) return;
    // Dashed as on the screen (X's default dashes: 4 pixels on, 4 off); the canvas has no
    // dash style, so the dashes go as separate lines.
    StyleBlock style;
    style.width = 2;
    canvas.MakeStyleGC(style);
    if (!style.gc) return;
    const double dx = x1 - x0, dy = y1 - y0, len = std::hypot(dx, dy);
    std::vector<VecPoint> &ends = dash_buf;
    ends.clear();
    for (double at = 0; at < len; at += 8) {
        const double to = std::min(at + 4, len);
        ends.push_back(VecPoint{static_cast<int16_t>(std::lround(x0 + dx * at / len)),
                                static_cast<int16_t>(std::lround(y0 + dy * at / len))});
        ends.push_back(VecPoint{static_cast<int16_t>(std::lround(x0 + dx * to / len)),
                                static_cast<int16_t>(std::lround(y0 + dy * to / len))});
    }
    if (!ends.empty()) canvas.DrawSegments(ends.data(), static_cast<int>(ends.size() / 2), style.gc);
}
