#include "enc/portrayal.h"

#include "enc/light_text.h"
#include "enc/pick.h"

#include <limits>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

enum class ChartPortrayal::Kind : uint8_t {
    area,        // filled in its colour
    boundary,    // an area's outline, dashed
    line,        // solid line in its colour
    dashed_line,
    contour,
    soundings,
    danger,
    symbol,      // buoys, beacons, daymarks, topmarks, landmarks, piles ...
    light,
    name,
};

namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Drawing layers, bottom up.
enum : uint8_t {
    kLayerDepth,
    kLayerLandArea,
    kLayerStructArea,
    kLayerContour,
    kLayerBoundary,
    kLayerLine,
    kLayerSoundings,
    kLayerDanger,
    kLayerSymbol,
    kLayerLight,
    kLayerName,
};

bool is(const std::string &a, const char *b) { return a == b; }

double number_or(const std::string *v, double def)
{
    if (!v || v->empty()) return def;
    char *end;
    const double d = std::strtod(v->c_str(), &end);
    return end == v->c_str() ? def : d;
}

int first_number(const std::string *v, int def)
{
    const std::vector<int> n = AttrNumbers(v);
    return n.empty() ? def : n[0];
}

}  // namespace

void SoundingFigures(double metres, int units, std::string &whole, std::string &fraction)
{
    double v = std::fabs(metres);
    if (!(v < 99999)) v = 99999;   // no sounding is deeper; a damaged value stays printable
    fraction.clear();
    if (units == 1) {
        whole = std::to_string(static_cast<long>(v / 0.3048));
        return;
    }
    if (units == 3) {
        const double feet = v / 0.3048;
        const long fathoms = static_cast<long>(feet / 6);
        whole = std::to_string(fathoms);
        const long rest = static_cast<long>(feet - fathoms * 6.0);
        if (fathoms < 11 && rest > 0) fraction = std::to_string(rest);
        return;
    }
    // Metres: truncated to decimetres (never deeper than measured), the decimal shown below
    // 31 m as charts do.
    const long dm = static_cast<long>(v * 10 + 1e-6);
    whole = std::to_string(dm / 10);
    if (v < 31 && dm % 10) fraction = std::to_string(dm % 10);
}

void ChartPortrayal::seg(int x1, int y1, int x2, int y2, uintptr_t gc)
{
    if (gc != segs_gc_) flush_segments();
    segs_gc_ = gc;
    auto c16 = [](int v) { return static_cast<int16_t>(std::clamp(v, -30000, 30000)); };
    segs_.push_back({c16(x1), c16(y1)});
    segs_.push_back({c16(x2), c16(y2)});
}

void ChartPortrayal::flush_segments()
{
    if (segs_gc_ && segs_.size() >= 2) canvas_->DrawSegments(segs_.data(), static_cast<int>(segs_.size() / 2), segs_gc_);
    segs_.clear();
    segs_gc_ = 0;
}

void ChartPortrayal::set_cell(const EncCell *cell)
{
    cell_ = cell;
    plane_.clear();
    items_.clear();
    if (!cell) return;
    ox_ = MercatorX((cell->west + 0.5 * (double(cell->east) - cell->west)) * 1e-7);
    oy_ = MercatorY((cell->south + 0.5 * (double(cell->north) - cell->south)) * 1e-7);
    plane_.resize(cell->points.size());
    // The northings from a table of every 1e-4 degree across the cell, linearly between:
    // within micrometres of the formula there, and a fraction of its cost per point.
    const int64_t south = cell->south, steps = (int64_t(cell->north) - south) / 1000 + 2;
    std::vector<double> table(static_cast<size_t>(std::clamp<int64_t>(steps, 2, 200000)));
    for (size_t i = 0; i < table.size(); ++i) table[i] = MercatorY((south + int64_t(i) * 1000) * 1e-7) - oy_;
    const double kx = MercatorX(1e-7);
    for (size_t i = 0; i < cell->points.size(); ++i) {
        const EncPoint q = cell->points[i];
        const int64_t d = int64_t(q.lat) - south;
        double y;
        if (d >= 0 && d / 1000 + 1 < int64_t(table.size())) {
            const size_t k = static_cast<size_t>(d / 1000);
            y = table[k] + (table[k + 1] - table[k]) * double(d % 1000) * 1e-3;
        } else {
            y = MercatorY(q.lat * 1e-7) - oy_;
        }
        plane_[i] = {static_cast<float>(q.lon * kx - ox_), static_cast<float>(y)};
    }
    a_objnam_ = cell->attr_index("OBJNAM");
    a_scamin_ = cell->attr_index("SCAMIN");
    classify();
    set_settings(settings_);
}

void ChartPortrayal::set_settings(const ChartSettings &s)
{
    settings_ = s;
    safety_contour_ = s.safety;
    if (cell_) {
        // The shallowest contour the cell draws at or below the safety depth.
        double best = kNaN;
        for (const Item &it : items_)
            if (it.kind == Kind::contour && it.value >= s.safety && !(best <= it.value)) best = it.value;
        if (!std::isnan(best)) safety_contour_ = best;
    }
    recolour();
    pens_.clear();
}

ChartColour ChartPortrayal::band_of(double d) const
{
    if (d < 0) return kDrying;
    if (d < settings_.shallow) return kVeryShallow;
    if (d < settings_.safety) return kShallow;
    if (d < settings_.deep) return kMedium;
    return kDeep;
}

void ChartPortrayal::recolour()
{
    for (Item &it : items_) {
        const std::string &acr = cell_->classes[cell_->objects[it.object].cls].acronym;
        if (it.kind == Kind::area && (is(acr, "DEPARE") || is(acr, "DRGARE")))
            it.colour = band_of(std::isnan(it.value) ? 0 : it.value);
        if (it.kind == Kind::contour) it.colour = it.value == safety_contour_ ? kSafetyContour : kContour;
    }
}

void ChartPortrayal::classify()
{
    const EncCell &c = *cell_;
    // Depth areas, for the water around each danger.
    std::vector<uint32_t> depth_areas;
    const int drval1 = c.attr_index("DRVAL1");
    for (uint32_t i = 0; i < c.objects.size(); ++i) {
        const std::string &a = c.classes[c.objects[i].cls].acronym;
        if ((a == "DEPARE" || a == "DRGARE") && c.objects[i].prim == EncPrim::area) depth_areas.push_back(i);
    }
    for (uint32_t i = 0; i < c.objects.size(); ++i) {
        const EncObject &o = c.objects[i];
        if (o.prim == EncPrim::none || o.part_count == 0 || c.parts[o.first_part].count == 0) continue;
        const std::string &acr = c.classes[o.cls].acronym;
        Item it{};
        it.object = i;
        it.value = kNaN;
        it.scamin = static_cast<float>(std::clamp(number_or(c.attr(o, a_scamin_), 0), 0.0, 1e30));
        it.x0 = it.y0 = 1e30f;
        it.x1 = it.y1 = -1e30f;
        for (uint32_t p = 0; p < o.part_count; ++p) {
            const EncPart &part = c.parts[o.first_part + p];
            for (uint32_t k = 0; k < part.count; ++k) {
                const Plane &q = plane_[part.first + k];
                it.x0 = std::min(it.x0, q.x);
                it.x1 = std::max(it.x1, q.x);
                it.y0 = std::min(it.y0, q.y);
                it.y1 = std::max(it.y1, q.y);
            }
        }
        auto add = [&](Kind k, uint8_t layer, ChartColour colour) {
            it.kind = k;
            it.layer = layer;
            it.colour = colour;
            items_.push_back(it);
        };
        const bool area = o.prim == EncPrim::area, line = o.prim == EncPrim::line, point = o.prim == EncPrim::point;
        if (is(acr, "DEPARE") || is(acr, "DRGARE")) {
            it.value = number_or(c.attr(o, "DRVAL1"), 0);
            if (area) add(Kind::area, kLayerDepth, kDeep);
            if (is(acr, "DRGARE") && area) add(Kind::boundary, kLayerBoundary, kContour);
        } else if (is(acr, "UNSARE")) {
            if (area) add(Kind::area, kLayerDepth, kUnsurveyed);
        } else if (is(acr, "LNDARE")) {
            if (area) add(Kind::area, kLayerLandArea, kLand);
            else if (line) add(Kind::line, kLayerLine, kCoast);
            else add(Kind::symbol, kLayerSymbol, kCoast);
        } else if (is(acr, "BUAARE")) {
            if (area) add(Kind::area, kLayerLandArea, kBuiltUp);
        } else if (is(acr, "LAKARE") || is(acr, "RIVERS") || is(acr, "CANALS")) {
            if (area) add(Kind::area, kLayerLandArea, kShallow);
            else if (line) add(Kind::line, kLayerLine, kShallow);
        } else if (is(acr, "SLCONS") || is(acr, "PONTON") || is(acr, "HULKES") || is(acr, "BRIDGE") ||
                   is(acr, "DRYDOC") || is(acr, "FLODOC") || is(acr, "CAUSWY")) {
            if (area) add(Kind::area, kLayerStructArea, kStructure);
            if (area || line) add(Kind::line, kLayerLine, kStructure);
            else add(Kind::symbol, kLayerSymbol, kStructure);
        } else if (is(acr, "COALNE")) {
            add(Kind::line, kLayerLine, kCoast);
        } else if (is(acr, "DEPCNT")) {
            it.value = number_or(c.attr(o, "VALDCO"), kNaN);
            add(Kind::contour, kLayerContour, kContour);
        } else if (is(acr, "RESARE") || is(acr, "CBLARE") || is(acr, "PIPARE") || is(acr, "ACHARE") ||
                   is(acr, "ACHBRT") || is(acr, "MIPARE") || is(acr, "CTNARE") || is(acr, "DMPGRD") ||
                   is(acr, "MARCUL") || is(acr, "SPLARE") || is(acr, "PRCARE") || is(acr, "TSSLPT") ||
                   is(acr, "ISTZNE") || is(acr, "FSHFAC")) {
            if (area) add(Kind::boundary, kLayerBoundary, kBoundary);
            else if (point) add(Kind::symbol, kLayerSymbol, kBoundary);
        } else if (is(acr, "FAIRWY")) {
            if (area) add(Kind::boundary, kLayerBoundary, kFairway);
        } else if (is(acr, "CBLSUB") || is(acr, "CBLOHD") || is(acr, "PIPSOL") || is(acr, "PIPOHD")) {
            if (line) add(Kind::dashed_line, kLayerLine, kBoundary);
        } else if (is(acr, "NAVLNE") || is(acr, "RECTRC") || is(acr, "FNCLNE") || is(acr, "DYKCON") ||
                   is(acr, "RAILWY") || is(acr, "ROADWY") || is(acr, "RUNWAY") || is(acr, "TUNNEL")) {
            if (line) add(is(acr, "NAVLNE") || is(acr, "RECTRC") ? Kind::dashed_line : Kind::line, kLayerLine,
                          kChartBlack);
            else if (area) add(Kind::boundary, kLayerBoundary, kStructure);
        } else if (is(acr, "SOUNDG")) {
            if (o.first_depth != kNoDepths) add(Kind::soundings, kLayerSoundings, kSoundDeep);
        } else if (is(acr, "OBSTRN") || is(acr, "UWTROC") || is(acr, "WRECKS")) {
            it.value = number_or(c.attr(o, "VALSOU"), kNaN);
            it.around = static_cast<float>(kNaN);
            if (point) {
                const EncPoint q = c.points[c.parts[o.first_part].first];
                for (uint32_t k : depth_areas) {
                    const EncObject &d = c.objects[k];
                    if (!EncInsideArea(c, d, q.lat, q.lon)) continue;
                    const float v = static_cast<float>(number_or(c.attr(d, drval1), 0));
                    if (!(it.around <= v)) it.around = v;
                }
            }
            if (point) add(Kind::danger, kLayerDanger, kChartBlack);
            else add(Kind::boundary, kLayerDanger, kChartBlack);
        } else if (is(acr, "LIGHTS")) {
            add(Kind::light, kLayerLight, kChartBlack);
        } else if (point && (acr.compare(0, 3, "BOY") == 0 || acr.compare(0, 3, "BCN") == 0 ||
                             is(acr, "DAYMAR") || is(acr, "TOPMAR") || is(acr, "LNDMRK") || is(acr, "PILPNT") ||
                             is(acr, "FOGSIG") || is(acr, "RDOSTA") || is(acr, "RTPBCN") || is(acr, "OFSPLF") ||
                             is(acr, "MORFAC") || is(acr, "SILTNK") || is(acr, "BUISGL") || is(acr, "CGUSTA") ||
                             is(acr, "LNDELV") || is(acr, "LITFLT") || is(acr, "LITVES"))) {
            add(Kind::symbol, kLayerSymbol, kChartBlack);
        } else if (area && (is(acr, "BUISGL") || is(acr, "SILTNK") || is(acr, "OFSPLF") || is(acr, "MORFAC") ||
                            is(acr, "LNDMRK"))) {
            add(Kind::area, kLayerStructArea, kStructure);
        }
        // Names: regions, seas and features that carry one (lights and aids are labelled
        // by their own drawing).
        if (c.attr(o, a_objnam_) && !is(acr, "LIGHTS") && !is(acr, "DEPARE") && !is(acr, "M_COVR") &&
            acr.compare(0, 2, "M_") != 0 && !is(acr, "COALNE") && !is(acr, "DEPCNT"))
            add(Kind::name, kLayerName, kChartBlack);
    }
    std::stable_sort(items_.begin(), items_.end(), [](const Item &a, const Item &b) { return a.layer < b.layer; });
}

bool ChartPortrayal::shown_at(const EncObject &o, double scale) const
{
    const double s = number_or(cell_->attr(o, a_scamin_), 0);
    return s <= 0 || scale <= s;
}

bool ChartPortrayal::visible(const Item &it) const
{
    if (it.scamin > 0 && view_.scale() > it.scamin) return false;
    // The plane bounds against the window and a margin for symbols and names.
    const double m = 120 / k_;
    const double w = view_.width / 2.0 / k_ + m, h = view_.height / 2.0 / k_ + m;
    return it.x1 >= vx_ - w && it.x0 <= vx_ + w && it.y1 >= vy_ - h && it.y0 <= vy_ + h;
}

uintptr_t ChartPortrayal::pen(ChartColour c, int width)
{
    width = std::clamp(width, 1, 4);
    if (pens_.empty()) pens_.resize(kChartColourCount * 4);
    Pen &p = pens_[c * 4 + (width - 1)];
    if (!p.made) {
        const Rgb rgb = ChartRgb(settings_.palette, c);
        p.block = StyleBlock{};
        p.block.red = rgb.r;
        p.block.green = rgb.g;
        p.block.blue = rgb.b;
        p.block.width = static_cast<int16_t>(width);
        canvas_->MakeStyleGC(p.block);
        p.made = true;
    }
    return p.block.gc;
}

void ChartPortrayal::px_of(double lat, double lon, double *x, double *y) const
{
    *x = cx_ + (MercatorX(lon) - ox_ - vx_) * k_;
    *y = cy_ - (MercatorY(lat) - oy_ - vy_) * k_;
}

// Sutherland-Hodgman against the window and its margin: the filled shape inside the window
// is exact, and no coordinate leaves the 16-bit range X takes.
void ChartPortrayal::ring_to_clipped(const EncPart &part)
{
    ring_.clear();
    double lx = -1e300, ly = -1e300;
    for (uint32_t k = 0; k < part.count; ++k) {
        double x, y;
        to_px(part.first + k, &x, &y);
        // Consecutive points within a pixel add nothing at this scale.
        if (std::fabs(x - lx) < 1 && std::fabs(y - ly) < 1 && k + 1 < part.count) continue;
        ring_.push_back(x);
        ring_.push_back(y);
        lx = x;
        ly = y;
    }
    // Points within half a pixel of the line from the last one kept to the next add nothing
    // either: one pass, keeping the shape to a pixel.
    if (ring_.size() >= 8) {
        size_t out = 2;
        const size_t n = ring_.size() / 2;
        for (size_t i = 1; i + 1 < n; ++i) {
            const double ax = ring_[out - 2], ay = ring_[out - 1], px = ring_[2 * i], py = ring_[2 * i + 1];
            const double bx = ring_[2 * i + 2], by = ring_[2 * i + 3];
            const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
            const double cross = (px - ax) * dy - (py - ay) * dx;
            if (l2 > 0 && cross * cross < 0.25 * l2) continue;
            ring_[out++] = px;
            ring_[out++] = py;
        }
        ring_[out++] = ring_[2 * n - 2];
        ring_[out++] = ring_[2 * n - 1];
        ring_.resize(out);
    }
    // A ring inside the clip rectangle (every ring at small scales) needs no clipping.
    bool inside_all = true;
    for (size_t i = 0; i < ring_.size() && inside_all; i += 2)
        inside_all = ring_[i] >= clip_x0_ && ring_[i] <= clip_x1_ && ring_[i + 1] >= clip_y0_ && ring_[i + 1] <= clip_y1_;
    for (int edge = 0; edge < 4 && ring_.size() >= 6 && !inside_all; ++edge) {
        tmp_.clear();
        const size_t n = ring_.size() / 2;
        auto inside = [&](double x, double y) {
            switch (edge) {
            case 0: return x >= clip_x0_;
            case 1: return x <= clip_x1_;
            case 2: return y >= clip_y0_;
            default: return y <= clip_y1_;
            }
        };
        auto cross = [&](double ax, double ay, double bx, double by) {
            double t;
            switch (edge) {
            case 0: t = (clip_x0_ - ax) / (bx - ax); break;
            case 1: t = (clip_x1_ - ax) / (bx - ax); break;
            case 2: t = (clip_y0_ - ay) / (by - ay); break;
            default: t = (clip_y1_ - ay) / (by - ay); break;
            }
            tmp_.push_back(ax + t * (bx - ax));
            tmp_.push_back(ay + t * (by - ay));
        };
        for (size_t i = 0; i < n; ++i) {
            const double ax = ring_[2 * ((i + n - 1) % n)], ay = ring_[2 * ((i + n - 1) % n) + 1];
            const double bx = ring_[2 * i], by = ring_[2 * i + 1];
            const bool ain = inside(ax, ay), bin = inside(bx, by);
            if (bin) {
                if (!ain) cross(ax, ay, bx, by);
                tmp_.push_back(bx);
                tmp_.push_back(by);
            } else if (ain) {
                cross(ax, ay, bx, by);
            }
        }
        ring_.swap(tmp_);
    }
}

void ChartPortrayal::fill_area(const Item &it)
{
    const EncObject &o = cell_->objects[it.object];
    pts_.clear();
    for (uint32_t p = 0; p < o.part_count; ++p) {
        ring_to_clipped(cell_->parts[o.first_part + p]);
        if (ring_.size() < 6) continue;
        // Each ring closed on itself, all in one list, and back to the list's first point
        // after each: every seam is then walked once out and once back and cancels under
        // the even-odd rule, which leaves the holes open.
        const size_t first = pts_.size();
        for (size_t i = 0; i < ring_.size(); i += 2)
            pts_.push_back({static_cast<int16_t>(std::lround(ring_[i])), static_cast<int16_t>(std::lround(ring_[i + 1]))});
        pts_.push_back(pts_[first]);
        if (first > 0) pts_.push_back(pts_[0]);
    }
    flush_segments();
    if (pts_.size() >= 3) canvas_->FillPolygon(pts_.data(), static_cast<int>(pts_.size()), pen(it.colour, 1));
}

// Liang-Barsky against the clip rectangle; runs of kept points go out as polylines, or as
// dashes.
void ChartPortrayal::polyline_clipped(const EncPart &part, uintptr_t gc, int dash)
{
    pts_.clear();
    double phase = 0;
    auto flush = [&] {
        if (pts_.size() >= 2) flush_segments(), canvas_->DrawPolyline(pts_.data(), static_cast<int>(pts_.size()), gc);
        pts_.clear();
    };
    auto put = [&](double x, double y) {
        const VecPoint q{static_cast<int16_t>(std::lround(x)), static_cast<int16_t>(std::lround(y))};
        if (pts_.empty() || !(pts_.back() == q)) pts_.push_back(q);
    };
    double ax = 0, ay = 0;
    for (uint32_t k = 0; k < part.count; ++k) {
        double bx, by;
        to_px(part.first + k, &bx, &by);
        if (k == 0) {
            ax = bx;
            ay = by;
            continue;
        }
        double t0 = 0, t1 = 1;
        const double dx = bx - ax, dy = by - ay;
        const double p[4] = {-dx, dx, -dy, dy};
        const double q[4] = {ax - clip_x0_, clip_x1_ - ax, ay - clip_y0_, clip_y1_ - ay};
        bool keep = true;
        for (int e = 0; e < 4 && keep; ++e) {
            if (p[e] == 0) {
                if (q[e] < 0) keep = false;
            } else {
                const double t = q[e] / p[e];
                if (p[e] < 0) t0 = std::max(t0, t);
                else t1 = std::min(t1, t);
                if (t0 > t1) keep = false;
            }
        }
        if (keep) {
            const double x0 = ax + t0 * dx, y0 = ay + t0 * dy, x1 = ax + t1 * dx, y1 = ay + t1 * dy;
            if (dash) {
                dashed(x0, y0, x1, y1, gc, dash, phase);
            } else {
                if (t0 > 0) flush();
                put(x0, y0);
                put(x1, y1);
                if (t1 < 1) flush();
            }
        } else if (!dash) {
            flush();
        }
        ax = bx;
        ay = by;
    }
    if (!dash) flush();
}

// Dashes of `dash` pixels with gaps of half that, carried on from segment to segment.
void ChartPortrayal::dashed(double x1, double y1, double x2, double y2, uintptr_t gc, int dash, double &phase)
{
    const double len = std::hypot(x2 - x1, y2 - y1);
    if (len <= 0) return;
    const double period = dash * 1.5;
    double s = 0;
    while (s < len) {
        const double in = std::fmod(phase + s, period);
        const double step = in < dash ? std::min(dash - in, len - s) : std::min(period - in, len - s);
        if (in < dash) {
            const double a = s / len, b = (s + step) / len;
            seg(static_cast<int>(std::lround(x1 + a * (x2 - x1))), static_cast<int>(std::lround(y1 + a * (y2 - y1))),
                              static_cast<int>(std::lround(x1 + b * (x2 - x1))), static_cast<int>(std::lround(y1 + b * (y2 - y1))), gc);
        }
        s += std::max(step, 1e-3);
    }
    phase = std::fmod(phase + len, period);
}

void ChartPortrayal::stroke_object(const Item &it, ChartColour colour, int width, int dash)
{
    const EncObject &o = cell_->objects[it.object];
    const uintptr_t gc = pen(colour, width);
    for (uint32_t p = 0; p < o.part_count; ++p) polyline_clipped(cell_->parts[o.first_part + p], gc, dash);
}

void ChartPortrayal::poly(const double *xy, int n, uintptr_t gc, bool fill)
{
    flush_segments();
    pts_.clear();
    for (int i = 0; i < n; ++i)
        pts_.push_back({static_cast<int16_t>(std::lround(std::clamp(xy[2 * i], -30000.0, 30000.0))),
                        static_cast<int16_t>(std::lround(std::clamp(xy[2 * i + 1], -30000.0, 30000.0)))});
    if (fill) canvas_->FillPolygon(pts_.data(), n, gc);
    else {
        pts_.push_back(pts_[0]);
        canvas_->DrawPolyline(pts_.data(), n + 1, gc);
    }
}

void ChartPortrayal::circle(double x, double y, double r, uintptr_t gc, bool fill)
{
    double xy[32];
    for (int i = 0; i < 16; ++i) {
        xy[2 * i] = x + r * std::cos(i * M_PI / 8);
        xy[2 * i + 1] = y + r * std::sin(i * M_PI / 8);
    }
    poly(xy, 16, gc, fill);
}

// Seven-segment figures drawn with lines, so that they take the pen's colour on every output.
void ChartPortrayal::draw_figure(double x, double y, double depth, uintptr_t gc)
{
    std::string whole, frac;
    SoundingFigures(depth, settings_.units, whole, frac);
    // Segments of a digit in a 4 x 6 box: a top, b top right, c bottom right, d bottom,
    // e bottom left, f top left, g middle.
    static const uint8_t kSegs[10] = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    auto digit = [&](int d, double ox, double oy, double w, double h) {
        const uint8_t s = kSegs[d];
        const int X0 = static_cast<int>(std::lround(ox)), X1 = static_cast<int>(std::lround(ox + w));
        const int Y0 = static_cast<int>(std::lround(oy)), Y1 = static_cast<int>(std::lround(oy + h / 2)),
                  Y2 = static_cast<int>(std::lround(oy + h));
        if (s & 0x01) seg(X0, Y0, X1, Y0, gc);
        if (s & 0x02) seg(X1, Y0, X1, Y1, gc);
        if (s & 0x04) seg(X1, Y1, X1, Y2, gc);
        if (s & 0x08) seg(X0, Y2, X1, Y2, gc);
        if (s & 0x10) seg(X0, Y1, X0, Y2, gc);
        if (s & 0x20) seg(X0, Y0, X0, Y1, gc);
        if (s & 0x40) seg(X0, Y1, X1, Y1, gc);
    };
    const double w = 4, h = 7, gap = 2;
    const double total = whole.size() * (w + gap) - gap;
    double ox = x - total / 2, oy = y - h / 2;
    for (char ch : whole) {
        digit(ch - '0', ox, oy, w, h);
        ox += w + gap;
    }
    for (char ch : frac) {
        digit(ch - '0', ox, oy + h / 2 + 1, 3, 5);
        ox += 5;
    }
    if (depth < 0)   // a drying height is underlined
        seg(static_cast<int>(x - total / 2), static_cast<int>(oy + h + 2),
                          static_cast<int>(ox), static_cast<int>(oy + h + 2), gc);
}

void ChartPortrayal::draw_soundings(const Item &it)
{
    const EncObject &o = cell_->objects[it.object];
    const EncPart &part = cell_->parts[o.first_part];
    const uintptr_t dark = pen(kSoundShallow, 1), light = pen(kSoundDeep, 1);
    for (uint32_t k = 0; k < part.count; ++k) {
        double x, y;
        to_px(part.first + k, &x, &y);
        if (x < -10 || y < -10 || x > view_.width + 10 || y > view_.height + 10) continue;
        const double d = cell_->depths[o.first_depth + k];
        draw_figure(x, y, d, d <= settings_.safety ? dark : light);
    }
}

void ChartPortrayal::draw_danger(const Item &it, double x, double y)
{
    const EncObject &o = cell_->objects[it.object];
    const std::string &acr = cell_->classes[o.cls].acronym;
    const int watlev = first_number(cell_->attr(o, "WATLEV"), 0);
    // Isolated danger: a danger shallower than the safety contour in water that is deeper
    // than it (a known depth, or a rock that covers and uncovers or lies awash), where the
    // depth shading alone would not warn of it.
    const bool deep_around = !std::isnan(it.around) && it.around >= safety_contour_;
    const bool isolated = deep_around && ((!std::isnan(it.value) && it.value < safety_contour_) ||
                                          (std::isnan(it.value) && (watlev == 4 || watlev == 5)));
    const uintptr_t black = pen(kChartBlack, 1);
    if (isolated) {
        const uintptr_t m = pen(kBoundary, 2);
        circle(x, y, 7, m, false);
        seg(static_cast<int>(x - 4), static_cast<int>(y - 4), static_cast<int>(x + 4), static_cast<int>(y + 4), m);
        seg(static_cast<int>(x - 4), static_cast<int>(y + 4), static_cast<int>(x + 4), static_cast<int>(y - 4), m);
        return;
    }
    if (acr == "WRECKS") {
        // A hull and three masts.
        seg(static_cast<int>(x - 7), static_cast<int>(y), static_cast<int>(x + 7), static_cast<int>(y), black);
        for (int dx : {-4, 0, 4})
            seg(static_cast<int>(x + dx), static_cast<int>(y - 3), static_cast<int>(x + dx), static_cast<int>(y + 3), black);
    } else if (acr == "UWTROC") {
        seg(static_cast<int>(x - 4), static_cast<int>(y), static_cast<int>(x + 4), static_cast<int>(y), black);
        seg(static_cast<int>(x), static_cast<int>(y - 4), static_cast<int>(x), static_cast<int>(y + 4), black);
        seg(static_cast<int>(x - 3), static_cast<int>(y - 3), static_cast<int>(x + 3), static_cast<int>(y + 3), black);
        seg(static_cast<int>(x - 3), static_cast<int>(y + 3), static_cast<int>(x + 3), static_cast<int>(y - 3), black);
    } else {
        // An obstruction: a dotted circle.
        for (int i = 0; i < 8; ++i) {
            const int px = static_cast<int>(std::lround(x + 5 * std::cos(i * M_PI / 4)));
            const int py = static_cast<int>(std::lround(y + 5 * std::sin(i * M_PI / 4)));
            seg(px, py, px, py, black);
        }
    }
    if (!std::isnan(it.value)) draw_figure(x + 12, y, it.value, black);
}

void ChartPortrayal::draw_point_symbol(const Item &it)
{
    const EncObject &o = cell_->objects[it.object];
    const std::string &acr = cell_->classes[o.cls].acronym;
    const EncPart &part = cell_->parts[o.first_part];
    double x, y;
    to_px(part.first, &x, &y);
    const uintptr_t black = pen(kChartBlack, 1);
    std::vector<int> colours = AttrNumbers(cell_->attr(o, "COLOUR"));
    if (colours.empty()) colours.push_back(2);
    // A shape filled in its colours, in horizontal bands from the top, outlined in black.
    auto shape = [&](const double *xy, int n) {
        double top = 1e9, bottom = -1e9;
        for (int i = 0; i < n; ++i) top = std::min(top, xy[2 * i + 1]), bottom = std::max(bottom, xy[2 * i + 1]);
        const size_t bands = colours.size();
        for (size_t b = 0; b < bands; ++b) {
            // The shape cut to one band: clipped against two horizontal lines.
            const double y0 = top + (bottom - top) * b / bands, y1 = top + (bottom - top) * (b + 1) / bands;
            std::vector<double> cut;
            for (int i = 0; i < n; ++i) {
                const double px = xy[2 * i], py = std::clamp(xy[2 * i + 1], y0, y1);
                cut.push_back(px);
                cut.push_back(py);
            }
            poly(cut.data(), n, pen(PaintColour(colours[b]), 1), true);
        }
        poly(xy, n, black, false);
    };
    if (acr.compare(0, 3, "BOY") == 0) {
        const int s = first_number(cell_->attr(o, "BOYSHP"), 4);
        // The buoy leans, as charts draw it, on a base line at the position.
        if (s == 1) {   // conical (nun)
            const double xy[] = {x - 5, y, x + 5, y, x + 1, y - 11};
            shape(xy, 3);
        } else if (s == 2 || s == 6) {   // can, barrel
            const double xy[] = {x - 5, y, x + 4, y, x + 7, y - 9, x - 2, y - 9};
            shape(xy, 4);
        } else if (s == 3) {   // spherical
            double xy[24];
            for (int i = 0; i < 12; ++i)
                xy[2 * i] = x + 6 * std::cos(i * M_PI / 6), xy[2 * i + 1] = y - 6 + 6 * std::sin(i * M_PI / 6);
            shape(xy, 12);
        } else if (s == 5) {   // spar
            const double xy[] = {x - 2, y, x + 1, y, x + 6, y - 12, x + 3, y - 12};
            shape(xy, 4);
        } else {   // pillar and the rest
            const double xy[] = {x - 6, y, x + 6, y, x + 4, y - 4, x + 3, y - 13, x, y - 13, x - 2, y - 4};
            shape(xy, 6);
        }
        seg(static_cast<int>(x - 8), static_cast<int>(y), static_cast<int>(x + 8), static_cast<int>(y), black);
        circle(x, y, 1.5, black, false);
    } else if (acr.compare(0, 3, "BCN") == 0) {
        const int s = first_number(cell_->attr(o, "BCNSHP"), 1);
        if (s == 1 || s == 2) {   // stake, withy: a pole
            const uintptr_t p = pen(PaintColour(colours[0]), 3);
            seg(static_cast<int>(x), static_cast<int>(y), static_cast<int>(x), static_cast<int>(y - 13), p);
        } else {   // tower, lattice, pile, cairn: a tower
            const double xy[] = {x - 5, y, x + 5, y, x + 2, y - 13, x - 2, y - 13};
            shape(xy, 4);
        }
        seg(static_cast<int>(x - 7), static_cast<int>(y), static_cast<int>(x + 7), static_cast<int>(y), black);
        circle(x, y, 1.5, black, false);
    } else if (acr == "DAYMAR" || acr == "TOPMAR") {
        const int s = first_number(cell_->attr(o, "TOPSHP"), 19);
        const double top = acr == "TOPMAR" ? y - 20 : y - 6;   // a topmark sits on its mark
        if (s == 1 || s == 24 || s == 10 || s == 13 || s == 22) {   // point up
            const double xy[] = {x - 5, top + 5, x + 5, top + 5, x, top - 5};
            shape(xy, 3);
        } else if (s == 2 || s == 25 || s == 14 || s == 23) {   // point down
            const double xy[] = {x - 5, top - 5, x + 5, top - 5, x, top + 5};
            shape(xy, 3);
        } else if (s == 3 || s == 26 || s == 4) {
            double xy[24];
            for (int i = 0; i < 12; ++i)
                xy[2 * i] = x + 5 * std::cos(i * M_PI / 6), xy[2 * i + 1] = top + 5 * std::sin(i * M_PI / 6);
            shape(xy, 12);
        } else if (s == 7) {
            const uintptr_t p = pen(PaintColour(colours[0]), 2);
            seg(static_cast<int>(x - 5), static_cast<int>(top - 5), static_cast<int>(x + 5), static_cast<int>(top + 5), p);
            seg(static_cast<int>(x - 5), static_cast<int>(top + 5), static_cast<int>(x + 5), static_cast<int>(top - 5), p);
        } else if (s == 8) {
            const uintptr_t p = pen(PaintColour(colours[0]), 2);
            seg(static_cast<int>(x), static_cast<int>(top - 5), static_cast<int>(x), static_cast<int>(top + 5), p);
            seg(static_cast<int>(x - 5), static_cast<int>(top), static_cast<int>(x + 5), static_cast<int>(top), p);
        } else if (s == 12) {
            const double xy[] = {x, top - 6, x + 5, top, x, top + 6, x - 5, top};
            shape(xy, 4);
        } else {   // square, board, rectangle, can
            const double xy[] = {x - 5, top - 5, x + 5, top - 5, x + 5, top + 5, x - 5, top + 5};
            shape(xy, 4);
        }
        if (acr == "DAYMAR") circle(x, y, 1.5, black, false);
    } else if (acr == "LNDMRK") {
        circle(x, y, 5, black, false);
        circle(x, y, 1, black, true);
    } else if (acr == "RDOSTA" || acr == "RTPBCN") {
        circle(x, y, 8, pen(kBoundary, 1), false);
        circle(x, y, 1.5, black, true);
    } else if (acr == "OFSPLF" || acr == "BUISGL" || acr == "SILTNK" || acr == "MORFAC" || acr == "CGUSTA") {
        const double xy[] = {x - 3, y - 3, x + 3, y - 3, x + 3, y + 3, x - 3, y + 3};
        poly(xy, 4, pen(kStructure, 1), true);
        poly(xy, 4, black, false);
    } else if (acr == "FOGSIG") {
        for (int r : {6, 9}) {
            double xy[10];
            for (int i = 0; i < 5; ++i)
                xy[2 * i] = x + r * std::cos((-110 + i * 10) * M_PI / 180), xy[2 * i + 1] = y + r * std::sin((-110 + i * 10) * M_PI / 180);
            pts_.clear();
            for (int i = 0; i < 5; ++i) pts_.push_back({static_cast<int16_t>(std::lround(xy[2 * i])), static_cast<int16_t>(std::lround(xy[2 * i + 1]))});
            flush_segments(), canvas_->DrawPolyline(pts_.data(), 5, pen(kBoundary, 1));
        }
    } else {
        circle(x, y, 1.5, pen(it.colour, 1), true);
    }
}

void ChartPortrayal::draw_light(const Item &it)
{
    const EncObject &o = cell_->objects[it.object];
    double x, y;
    to_px(cell_->parts[o.first_part].first, &x, &y);
    const std::vector<int> colours = AttrNumbers(cell_->attr(o, "COLOUR"));
    const ChartColour colour = colours.empty() ? kPaintYellow
                                               : colours[0] == 1 ? kPaintYellow : PaintColour(colours[0]);
    const std::string *s1 = cell_->attr(o, "SECTR1"), *s2 = cell_->attr(o, "SECTR2");
    const uintptr_t black = pen(kChartBlack, 1);
    if (s1 && s2) {
        // Sector bearings are given from seaward toward the light; the arc is drawn about the
        // light between the reversed bearings, its limits as dashed lines.
        const double a1 = std::fmod(number_or(s1, 0) + 180, 360), a2 = std::fmod(number_or(s2, 0) + 180, 360);
        double span = std::fmod(a2 - a1 + 360, 360);
        if (span == 0) span = 360;
        const double r = 26;
        pts_.clear();
        const int steps = std::max(2, static_cast<int>(span / 5));
        for (int i = 0; i <= steps; ++i) {
            const double a = (a1 + span * i / steps) * M_PI / 180;
            pts_.push_back({static_cast<int16_t>(std::lround(x + r * std::sin(a))), static_cast<int16_t>(std::lround(y - r * std::cos(a)))});
        }
        flush_segments();
        canvas_->DrawPolyline(pts_.data(), static_cast<int>(pts_.size()), pen(colours.empty() ? kPaintYellow : PaintColour(colours[0]), 3));
        if (span < 360)
            for (double a : {a1, a2}) {
                double phase = 0;
                const double rad = a * M_PI / 180;
                dashed(x, y, x + 45 * std::sin(rad), y - 45 * std::cos(rad), black, 5, phase);
            }
    } else {
        // The flare: a teardrop from the light toward the south-east, in the light's colour.
        const double xy[] = {x, y, x + 5, y + 9, x + 5, y + 14, x + 3, y + 16, x + 1, y + 15, x - 1, y + 10};
        poly(xy, 6, pen(colour, 1), true);
        poly(xy, 6, black, false);
    }
    if (view_.zoom >= 1) {
        const std::string t = LightCharacteristic(*cell_, o);
        if (!t.empty()) flush_segments(), canvas_->DrawLabel(LabelFont::small, static_cast<int>(x + 10), static_cast<int>(y + 14), t.c_str(), static_cast<int>(t.size()));
    }
}

void ChartPortrayal::draw_name(const Item &it)
{
    const EncObject &o = cell_->objects[it.object];
    const std::string *n = cell_->attr(o, a_objnam_);
    if (!n) return;
    double x, y;
    const std::string &acr = cell_->classes[o.cls].acronym;
    std::string shown;
    if (o.prim == EncPrim::point) {
        // Aids to navigation carry their number as charts print it ("13" of "Harris Creek
        // Daybeacon 13"); other named points are named once the view is close enough.
        const bool aid = acr.compare(0, 3, "BOY") == 0 || acr.compare(0, 3, "BCN") == 0 || acr == "DAYMAR";
        if (aid) {
            const size_t sp = n->find_last_of(' ');
            shown = "\"" + (sp == std::string::npos ? *n : n->substr(sp + 1)) + "\"";
            n = &shown;
        } else if (view_.zoom < 2) {
            return;
        }
        to_px(cell_->parts[o.first_part].first, &x, &y);
        x += 8;
        y -= 4;
    } else {
        // Areas and lines: at the centre of their bounds (only where that is in view).
        x = cx_ + ((it.x0 + it.x1) / 2 - vx_) * k_;
        y = cy_ - ((it.y0 + it.y1) / 2 - vy_) * k_;
        // Names of areas smaller than their text are left out.
        if ((it.x1 - it.x0) * k_ < n->size() * 3.0 && o.prim == EncPrim::area) return;
        x -= n->size() * kSmallCellW / 2.0;
    }
    if (x < -200 || y < 0 || x > view_.width || y > view_.height + 12) return;
    const bool big = acr == "SEAARE" || acr == "LNDRGN";
    flush_segments(), canvas_->DrawLabel(big ? LabelFont::large : LabelFont::small, static_cast<int>(x), static_cast<int>(y), n->c_str(),
                       static_cast<int>(n->size()));
}

void ChartPortrayal::draw(VectorCanvas &canvas, const ChartView &view)
{
    canvas_ = &canvas;
    view_ = view;
    canvas.ReleaseStyleGCs();
    pens_.clear();
    k_ = view.pixels_per_metre();
    cx_ = view.width / 2;
    cy_ = view.height / 2;
    vx_ = MercatorX(view.lon) - ox_;
    vy_ = MercatorY(view.lat) - oy_;
    clip_x0_ = -64;
    clip_y0_ = -64;
    clip_x1_ = view.width + 64;
    clip_y1_ = view.height + 64;
    canvas.FillRect(0, 0, view.width, view.height, pen(kNoData, 1));
    if (!cell_) return;
    for (const Item &it : items_) {
        if (!visible(it)) continue;
        switch (it.kind) {
        case Kind::area: fill_area(it); break;
        case Kind::boundary: stroke_object(it, it.colour, 1, 8); break;
        case Kind::line: stroke_object(it, it.colour, it.colour == kStructure ? 2 : 1, 0); break;
        case Kind::dashed_line: stroke_object(it, it.colour, 1, 6); break;
        case Kind::contour: stroke_object(it, it.colour, it.colour == kSafetyContour ? 2 : 1, 0); break;
        case Kind::soundings: draw_soundings(it); break;
        case Kind::danger: {
            double x, y;
            to_px(cell_->parts[cell_->objects[it.object].first_part].first, &x, &y);
            draw_danger(it, x, y);
            break;
        }
        case Kind::symbol: draw_point_symbol(it); break;
        case Kind::light: draw_light(it); break;
        case Kind::name: draw_name(it); break;
        }
    }
    flush_segments();
    canvas_ = nullptr;
}
