// The AIS targets over the map: a vessel is a triangle turned to its heading (its course
// when it sends no heading), with a line to where its course and speed take it in the
// vector time, and its name when the view is close enough. Class A vessels are filled
// green, class B outlined orange, aids to navigation magenta diamonds, base stations blue
// squares; a lost target is grey and crossed out, a dangerous one red and bold. A click on
// a target shows what it is known by.
#include "ais/ais_overlay.h"
#include "ais/ais_view.h"

#include "geo/geodesic.h"
#include "mapview/current_map.h"
#include "mapview/georef_view.h"
#include "mapview/mapview.h"
#include "shell/app_state.h"
#include "shell/colours.h"

#include <X11/Xlib.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

AisPaints g;

bool ready()
{
    if (!app.draw_w || !XtIsRealized(app.draw_w) || curmap.pixmap == None || !map_calibrated())
        return false;
    if (!g.gc) {
        Display *d = XtDisplay(app.draw_w);
        g.gc = XCreateGC(d, XtWindow(app.draw_w), 0, nullptr);
        for (int i = 0; i < kAisPaints; ++i)
            g.pixel[i] = LookupColorPixel(app.draw_w, kAisPaintNames[i]);
        if (app.small_font) {
            XSetFont(d, g.gc, app.small_font->fid);
            g.font = true;
        }
    }
    return true;
}

// The view's direction of a course from a place: the screen turns with the map.
bool screen_direction(const AisProjection &proj, double lat, double lon, double course, int16_t x, int16_t y,
                      double &dx, double &dy)
{
    const GeodesicPoint p = GeodesicDirect(lat, lon, course, 500.0);
    int16_t ax = 0, ay = 0;
    proj.to_screen(p.latitude, p.longitude, &ax, &ay);
    const double ex = ax - x, ey = ay - y;
    const double len = std::hypot(ex, ey);
    if (len < 1e-9) {
        // Half a kilometre inside one pixel: north up is as good as any.
        dx = std::sin(course * kPi / 180.0);
        dy = -std::cos(course * kPi / 180.0);
        return true;
    }
    dx = ex / len;
    dy = ey / len;
    return true;
}

bool inside_view(const AisProjection &p, int x, int y, int margin)
{
    return x >= -margin && y >= -margin && x < p.width + margin && y < p.height + margin;
}

std::vector<AisDrawn> drawn;   // where each target was last drawn, for clicks

// Metres one view pixel covers at the view's centre.
double metres_per_pixel()
{
    double lat1 = 0, lon1 = 0, lat2 = 0, lon2 = 0;
    const int cx = app.view_width / 2, cy = app.view_height / 2;
    screen_to_latlon(cx, cy, &lat1, &lon1);
    screen_to_latlon(cx + 100, cy, &lat2, &lon2);
    return GeodesicInverse(lat1, lon1, lat2, lon2).metres / 100.0;
}

}  // namespace

void AisDrawTargets(Display *d, Drawable win, const AisPaints &g, const AisProjection &proj,
                    const AisView &v, bool names, std::vector<AisDrawn> &out)
{
    out.clear();
    for (const AisDisplayRow &r : v.rows) {
        if (!r.has_position)
            continue;
        const AisTarget *t = v.client.targets.find(r.mmsi);
        if (!t)
            continue;
        int16_t x = 0, y = 0;
        proj.to_screen(t->lat, t->lon, &x, &y);
        if (!inside_view(proj, x, y, 200))
            continue;
        out.push_back({r.mmsi, x, y});
        const bool danger = r.dangerous && v.settings.alarm;
        const AisPaint paint = danger ? kAisDanger : r.lost ? kAisLost
                          : t->kind == AisKind::class_b ? kAisClassB : t->kind == AisKind::aid ? kAisAid
                          : t->kind == AisKind::base_station ? kAisBase : kAisClassA;
        XSetForeground(d, g.gc, g.pixel[paint]);
        XSetLineAttributes(d, g.gc, danger ? 3 : 1, LineSolid, CapRound, JoinRound);
        if (t->kind == AisKind::aid || t->kind == AisKind::base_station) {
            XPoint p[5];
            if (t->kind == AisKind::aid) {
                p[0] = {x, static_cast<short>(y - 6)};
                p[1] = {static_cast<short>(x + 6), y};
                p[2] = {x, static_cast<short>(y + 6)};
                p[3] = {static_cast<short>(x - 6), y};
            } else {
                p[0] = {static_cast<short>(x - 5), static_cast<short>(y - 5)};
                p[1] = {static_cast<short>(x + 5), static_cast<short>(y - 5)};
                p[2] = {static_cast<short>(x + 5), static_cast<short>(y + 5)};
                p[3] = {static_cast<short>(x - 5), static_cast<short>(y + 5)};
            }
            p[4] = p[0];
            XDrawLines(d, win, g.gc, p, 5, CoordModeOrigin);
        } else {
            const double course = t->heading >= 0 ? t->heading : t->cog;
            double dx = 0, dy = -1;
            if (!std::isnan(course))
                screen_direction(proj, t->lat, t->lon, course, x, y, dx, dy);
            // Tip ahead, the two corners aft: 20 by 12 pixels for class A, smaller for B.
            const double len = t->kind == AisKind::class_b ? 8.0 : 10.0, half = t->kind == AisKind::class_b ? 5.0 : 6.0;
            XPoint p[4] = {
                {static_cast<short>(std::lround(x + dx * len)), static_cast<short>(std::lround(y + dy * len))},
                {static_cast<short>(std::lround(x - dx * len * 0.7 - dy * half)), static_cast<short>(std::lround(y - dy * len * 0.7 + dx * half))},
                {static_cast<short>(std::lround(x - dx * len * 0.7 + dy * half)), static_cast<short>(std::lround(y - dy * len * 0.7 - dx * half))},
                {0, 0}};
            p[3] = p[0];
            if (paint == kAisClassA || paint == kAisDanger)
                XFillPolygon(d, win, g.gc, p, 3, Convex, CoordModeOrigin);
            XDrawLines(d, win, g.gc, p, 4, CoordModeOrigin);
            // The course/speed vector, from the place along the course over ground.
            if (v.vector_min > 0 && !std::isnan(t->cog) && !std::isnan(t->sog) && t->sog > 0.1 && !r.lost) {
                const GeodesicPoint e = GeodesicDirect(t->lat, t->lon, t->cog, t->sog * kMetresPerNauticalMile / 60.0 * v.vector_min);
                int16_t ex = 0, ey = 0;
                proj.to_screen(e.latitude, e.longitude, &ex, &ey);
                XDrawLine(d, win, g.gc, x, y, ex, ey);
            }
        }
        if (r.lost) {
            XDrawLine(d, win, g.gc, x - 7, y - 7, x + 7, y + 7);
            XDrawLine(d, win, g.gc, x - 7, y + 7, x + 7, y - 7);
        }
        if (names && g.font && !t->name.empty())
            XDrawString(d, win, g.gc, x + 10, y + 4, t->name.data(), static_cast<int>(t->name.size()));
    }
    XSetLineAttributes(d, g.gc, 1, LineSolid, CapRound, JoinRound);
}

void AisDrawOverlay()
{
    drawn.clear();
    AisView &v = ais_view();
    if (v.rows.empty() || !ready())
        return;
    const AisProjection proj{latlon_to_screen, app.view_width, app.view_height};
    const bool names = v.names_mpp > 0 && metres_per_pixel() < v.names_mpp;
    AisDrawTargets(XtDisplay(app.draw_w), XtWindow(app.draw_w), g, proj, v, names, drawn);
}

bool AisClickTarget(int x, int y)
{
    std::uint32_t best = 0;
    int best_d = 10 * 10;
    for (const AisDrawn &t : drawn) {
        const int dd = (t.x - x) * (t.x - x) + (t.y - y) * (t.y - y);
        if (dd <= best_d) {
            best_d = dd;
            best = t.mmsi;
        }
    }
    if (!best)
        return false;
    AisShowTarget(best);
    return true;
}
