#include "vector/drawtool.h"

#include "vector/back_meridian.h"
#include "vector/boxes.h"
#include "vector/projection.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>

namespace {

// Pixels far outside the window still fit the 16-bit point lists.
VecPoint to_point(int x, int y)
{
    return {int16_t(std::clamp(x, -32000, 32000)), int16_t(std::clamp(y, -32000, 32000))};
}

VecPoint project(const VectorMap &map, int32_t lat, int32_t lon)
{
    int x, y;
    LatLonToPixel(map, lat, lon, &x, &y);
    return to_point(x, y);
}

bool wholly_inside(const VectorMap &map, const MicroBox &b)
{
    return WhollyInside(b.west, b.south, b.east, b.north, map.viewWest, map.viewSouth, map.viewEast,
                        map.viewNorth);
}

// First and last meridian of the grid, a whole turn apart from the view edges where the
// view crosses 180 degrees.
void meridian_range(const VectorMap &map, int spacing, int64_t *first, int64_t *last)
{
    int64_t f = (int64_t(map.viewWest) / spacing) * spacing;
    if (f > map.lon0) f -= 360000000;
    int64_t l = map.viewEast;
    if (l < map.lon0) l += 360000000;
    *first = f;
    *last = l;
}

int32_t wrap(int64_t lon)
{
    while (lon < -180000000) lon += 360000000;
    while (lon > 180000000) lon -= 360000000;
    return int32_t(lon);
}

}  // namespace

void DrawLines(VectorCanvas &c, VectorMap &map, const ObjectHeader &object, const MicroBox &box,
               const StyleBlock &line)
{
    if (!line.gc) return;
    const bool inside = wholly_inside(map, box);
    VertexReader r(object.vertices, object.vertices_size);
    int32_t lon, lat;
    bool new_part;
    bool have_prev = false, prev_projected = false;
    int32_t prev_rel = 0, prev_lat = 0;
    int prev_code = 0;
    VecPoint prev_px{0, 0};
    while (r.next(lon, lat, new_part)) {
        int32_t rel = RelativeLon(map, lon);
        int code = inside ? 0 : Outcode(map, rel, lat);
        // A step across the back meridian would run across the whole window.
        if (!new_part && have_prev && (inside || (code & prev_code) == 0) &&
            (inside || !CrossesBackMeridian(prev_rel, rel))) {
            if (!prev_projected) prev_px = project(map, prev_lat, map.lon0 + prev_rel);
            VecPoint px = project(map, lat, lon);
            if (!(px == prev_px)) DrawLine(c, prev_px.x, prev_px.y, px.x, px.y, line);
            prev_px = px;
            prev_projected = true;
        } else {
            prev_projected = false;
        }
        have_prev = true;
        prev_rel = rel;
        prev_lat = lat;
        prev_code = code;
    }
}

namespace {

// The point list of one area being clipped (the outcode walk of DrawPolygon), fed one vertex
// at a time, with a mark per point for an edge into it that is a cut, not a shore.
struct AreaWalk {
    VectorCanvas &c;
    VectorMap &map;
    const StyleBlock &fill, &line;
    bool inside;
    std::vector<uint8_t> &cut;
    VecPoint L{0, 0};
    int32_t v_rel = 0, v_lat = 0;
    int v_code = 0;
    bool added = false, ring_open = false, any_cut = false;
    bool closing_cut = false;   // the edge from the part's last vertex back to its first is a cut

    VecPoint project_v() const { return project(map, v_lat, map.lon0 + v_rel); }
    void push(VecPoint p, bool cut_edge)
    {
        map.points.push_back(p);
        cut.push_back(cut_edge ? 1 : 0);
        any_cut = any_cut || cut_edge;
    }
    void flush()
    {
        auto &P = map.points;
        if (P.size() > 2) {
            FillPolygon(c, P.data(), int(P.size()), fill);
            outline();
        }
        P.clear();
        cut.clear();
        any_cut = false;
    }
    // The closed outline, broken at the cut edges.
    void outline()
    {
        auto &P = map.points;
        P.push_back(P.front());
        cut.push_back(closing_cut ? 1 : 0);
        if (!any_cut && !closing_cut) {
            DrawPolyline(c, P.data(), int(P.size()), line);
        } else {
            size_t from = 0;
            for (size_t i = 1; i <= P.size(); ++i)
                if (i == P.size() || cut[i]) {
                    if (i - from >= 2) DrawPolyline(c, P.data() + from, int(i - from), line);
                    from = i;
                }
        }
        P.pop_back();
        cut.pop_back();
    }
    void vertex(int32_t rel, int32_t lat, bool flag, bool cut_edge)
    {
        auto &P = map.points;
        const int code = inside ? 0 : Outcode(map, rel, lat);
        if (flag) {
            if (ring_open && !added) push(project_v(), false);
            flush();
            L = {0, 0};
        }
        bool skip = false;
        if (!inside) {
            if (!flag && (code & v_code) == 0 && !added) push(project_v(), false);
            if (code != 0 && (flag || code == v_code)) skip = true;
        }
        if (skip) {
            added = false;
        } else {
            VecPoint pt;
            if (code & v_code) {
                int east = (code & kOutEast) ? 1 : 0, west = (code & kOutWest) ? 1 : 0;
                int south = (code & kOutSouth) ? 1 : 0, north = (code & kOutNorth) ? 1 : 0;
                pt = to_point(map.width / 2 + (east - west) * map.width,
                              map.height / 2 + (south - north) * map.height);
            } else {
                pt = project(map, lat, map.lon0 + rel);
            }
            if (!(pt == L)) push(pt, cut_edge && !flag);
            added = true;
        }
        v_rel = rel;
        v_lat = lat;
        v_code = code;
        if (!P.empty()) L = P.back();
        if (flag) ring_open = added;
    }
    void finish()
    {
        if (!added && ring_open) push(project_v(), false);
        flush();
    }
};

// The meridian opposite the view's centre, within the object's longitudes.
bool box_holds_back_meridian(const VectorMap &map, const MicroBox &box)
{
    const int64_t back = int64_t(map.lon0) + 180000000;
    for (int64_t b = back - 720000000; b <= back + 360000000; b += 360000000)
        if (b >= box.west && b <= box.east) return true;
    return false;
}

bool ring_crosses_back_meridian(const VectorMap &map, const ObjectHeader &object)
{
    VertexReader r(object.vertices, object.vertices_size);
    int32_t lon, lat, prev = 0;
    bool flag, first = true;
    while (r.next(lon, lat, flag)) {
        const int32_t rel = RelativeLon(map, lon);
        if (!first && !flag && CrossesBackMeridian(prev, rel)) return true;
        prev = rel;
        first = false;
    }
    return false;
}

// An edge along the data's own seam at 180 degrees, where the sources split their areas.
bool on_seam(int32_t a, int32_t b)
{
    return (a == 180000000 && b == 180000000) || (a == -180000000 && b == -180000000);
}

}  // namespace

void DrawPolygon(VectorCanvas &c, VectorMap &map, const ObjectHeader &object, const MicroBox &box,
                 const StyleBlock &fill, const StyleBlock &line)
{
    if (!fill.gc && !line.gc) return;
    map.points.clear();
    const bool inside = wholly_inside(map, box);
    static thread_local std::vector<uint8_t> cut;
    cut.clear();
    AreaWalk walk{c, map, fill, line, inside, cut};

    if (!inside && box_holds_back_meridian(map, box) && ring_crosses_back_meridian(map, object)) {
        // Each part is cut at the back meridian and its pieces walked as parts of their own.
        static thread_local std::vector<RelVertex> ring;
        static thread_local std::vector<CutPiece> pieces;
        auto cut_part = [&] {
            CutRingAtBackMeridian(ring, pieces);
            for (const CutPiece &piece : pieces)
                for (size_t i = 0; i < piece.v.size(); ++i)
                    walk.vertex(int32_t(piece.v[i].u), piece.v[i].lat, i == 0, piece.cut[i] != 0);
            ring.clear();
        };
        ring.clear();
        VertexReader r(object.vertices, object.vertices_size);
        int32_t lon, lat;
        bool flag;
        while (r.next(lon, lat, flag)) {
            if (flag && !ring.empty()) cut_part();
            ring.push_back({RelativeLon(map, lon), lat});
        }
        cut_part();
        walk.finish();
        return;
    }

    VertexReader r(object.vertices, object.vertices_size);
    int32_t lon, lat, prev_lon = 0, first_lon = 0;
    bool flag;
    while (r.next(lon, lat, flag)) {
        if (flag) {
            walk.closing_cut = on_seam(prev_lon, first_lon);
            first_lon = lon;
        }
        walk.vertex(RelativeLon(map, lon), lat, flag, on_seam(prev_lon, lon));
        prev_lon = lon;
    }
    walk.closing_cut = on_seam(prev_lon, first_lon);
    walk.finish();
}

void DrawPoint(VectorCanvas &c, const VectorMap &map, const SummaryRecord &record,
               const StyleBlock &point)
{
    VecPoint p = project(map, record.box.south, record.box.west);
    DrawLine(c, p.x, p.y, p.x, p.y, point);
}

void DrawGlobe(VectorCanvas &c, VectorMap &map, const StyleBlock &fill)
{
    if (map.globeLonSpan != 360.0f) return;
    auto &P = map.points;
    P.clear();
    for (int lat = -90; lat <= 90; lat += 5) P.push_back(project(map, lat * 1000000, map.viewWest));
    for (int lat = 85; lat >= -85; lat -= 5) P.push_back(project(map, lat * 1000000, map.viewEast));
    FillPolygon(c, P.data(), int(P.size()), fill);
    P.clear();
}

int GridSpacing(const VectorMap &map)
{
    double d = 150.0 * map.microPerPixel / 1000000;
    if (d >= 12) return 15000000;
    if (d >= 8) return 10000000;
    if (d >= 3) return 5000000;
    if (d >= 1.5) return 2000000;
    if (d >= 0.75) return 1000000;
    if (d >= 0.35) return 500000;
    if (d >= 0.15) return 200000;
    return 100000;
}

void DrawGrid(VectorCanvas &c, VectorMap &map, const StyleBlock &line)
{
    if (!line.gc) return;
    const int sp = GridSpacing(map);
    const int mpp = map.microPerPixel;
    for (int64_t lat = (int64_t(map.viewSouth) / sp) * sp; lat < map.viewNorth; lat += sp) {
        int y = int((map.lat0 - lat) / mpp + map.height / 2);
        if (map.globeLonSpan == 360.0f) {
            VecPoint w = project(map, int32_t(lat), map.viewWest);
            DrawLine(c, w.x, w.y, map.width - w.x, w.y, line);
        } else {
            DrawLine(c, 0, y, 2 * map.halfWidth / mpp - 1, y, line);
        }
    }
    int64_t first, last;
    meridian_range(map, sp, &first, &last);
    const int step = std::max(sp / 3, 1);
    auto &P = map.points;
    for (int64_t lon = first; lon <= last; lon += sp) {
        P.clear();
        for (int64_t lat = map.viewSouth;; lat += step) {
            if (lat > map.viewNorth) lat = map.viewNorth;
            P.push_back(project(map, int32_t(lat), wrap(lon)));
            if (lat >= map.viewNorth) break;
        }
        DrawPolyline(c, P.data(), int(P.size()), line);
    }
    P.clear();
}

void DrawGridLabels(VectorCanvas &c, const VectorMap &map)
{
    if (map.gridSpacingPixels < 0) return;
    const int sp = GridSpacing(map);
    const int mpp = map.microPerPixel;
    const char *fmt = sp >= 1000000 ? "%.0f" : "%.1f";
    char text[32];
    for (int64_t lat = (int64_t(map.viewSouth) / sp) * sp; lat < map.viewNorth; lat += sp) {
        int y = int((map.lat0 - lat) / mpp + map.height / 2);
        if (y < 0 || y > map.height - 10) continue;
        int n = std::snprintf(text, sizeof text, fmt, double(lat) / 1000000);
        c.DrawLabel(LabelFont::small, 4, y + 10, text, n);
    }
    int64_t first, last;
    meridian_range(map, sp, &first, &last);
    const int32_t label_lat = map.viewNorth - 12 * mpp;
    int x1, x2, y;
    LatLonToPixel(map, label_lat, wrap(first), &x1, &y);
    LatLonToPixel(map, label_lat, wrap(first + sp), &x2, &y);
    if (std::abs(x1 - x2) < 20) return;
    // Near a pole the meridians meet: a label that would run into the one before is left out.
    int free_from = INT32_MIN;
    for (int64_t lon = first; lon <= last; lon += sp) {
        int x;
        LatLonToPixel(map, label_lat, wrap(lon), &x, &y);
        if (x < 20 || x > map.width - 20) continue;
        int n = std::snprintf(text, sizeof text, fmt, double(wrap(lon)) / 1000000);
        const int left = x - n * kSmallCellW / 2;
        if (left < free_from) continue;
        c.DrawLabel(LabelFont::small, left, 9, text, n);
        free_from = left + n * kSmallCellW + kSmallCellW;
    }
}
