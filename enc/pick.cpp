#include "enc/pick.h"

#include "enc/light_text.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

bool EncInsideArea(const EncCell &c, const EncObject &o, int32_t lat, int32_t lon)
{
    if (o.prim != EncPrim::area || lat < o.south || lat > o.north || lon < o.west || lon > o.east) return false;
    bool inside = false;
    for (uint32_t p = 0; p < o.part_count; ++p) {
        const EncPart &part = c.parts[o.first_part + p];
        for (uint32_t i = 0, j = part.count - 1; i < part.count; j = i++) {
            const EncPoint a = c.points[part.first + i], b = c.points[part.first + j];
            if ((a.lat > lat) != (b.lat > lat)) {
                const double x = a.lon + (double(lat) - a.lat) * (double(b.lon) - a.lon) / (double(b.lat) - a.lat);
                if (lon < x) inside = !inside;
            }
        }
    }
    return inside;
}

namespace {

double segment_distance(double px, double py, double ax, double ay, double bx, double by)
{
    const double dx = bx - ax, dy = by - ay, l2 = dx * dx + dy * dy;
    double t = l2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / l2 : 0;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

}  // namespace

double EncOutlineDistance(const EncCell &c, const EncObject &o, const ChartView &v, double x, double y)
{
    const bool points = o.prim == EncPrim::point || o.first_depth != kNoDepths;
    double best = 1e300;
    for (uint32_t p = 0; p < o.part_count; ++p) {
        const EncPart &part = c.parts[o.first_part + p];
        double px = 0, py = 0;
        for (uint32_t k = 0; k < part.count; ++k) {
            const EncPoint &q = c.points[part.first + k];
            double sx, sy;
            v.to_pixel(q.lat * 1e-7, q.lon * 1e-7, &sx, &sy);
            if (points || part.count == 1) best = std::min(best, std::hypot(sx - x, sy - y));
            else if (k > 0) best = std::min(best, segment_distance(x, y, px, py, sx, sy));
            px = sx;
            py = sy;
        }
    }
    return best;
}

std::vector<PickedObject> EncPick(const EncCell &c, const ChartView &v, double x, double y, double radius)
{
    std::vector<PickedObject> out;
    double lat, lon;
    v.to_latlon(x, y, &lat, &lon);
    const int32_t qlat = static_cast<int32_t>(std::lround(lat * 1e7)), qlon = static_cast<int32_t>(std::lround(lon * 1e7));
    // A box of the radius around the point, in 1e-7 degree, for a quick rejection.
    double la2, lo2;
    v.to_latlon(x + radius, y + radius, &la2, &lo2);
    const double dlat = std::fabs(la2 - lat) * 1e7 + 1, dlon = std::fabs(lo2 - lon) * 1e7 + 1;
    const int scamin = c.attr_index("SCAMIN");
    for (uint32_t i = 0; i < c.objects.size(); ++i) {
        const EncObject &o = c.objects[i];
        if (o.prim == EncPrim::none || o.part_count == 0) continue;
        const std::string &acr = c.classes[o.cls].acronym;
        if (acr.compare(0, 2, "M_") == 0 || acr.compare(0, 2, "C_") == 0) continue;
        if (const std::string *s = c.attr(o, scamin))
            if (std::atof(s->c_str()) > 0 && v.scale() > std::atof(s->c_str())) continue;
        if (qlat < o.south - dlat || qlat > o.north + dlat || qlon < o.west - dlon || qlon > o.east + dlon) continue;
        const double best = o.prim == EncPrim::area && EncInsideArea(c, o, qlat, qlon) ? 0 : EncOutlineDistance(c, o, v, x, y);
        if (best <= radius) out.push_back({i, best});
    }
    // Points and lines by their distance, then the areas the point lies in; at one distance
    // points before lines, and a structure (a buoy, a beacon) before what it carries (its
    // light, topmark, fog signal).
    auto carried = [&](const PickedObject &p) {
        const std::string &a = c.classes[c.objects[p.object].cls].acronym;
        return a == "LIGHTS" || a == "TOPMAR" || a == "FOGSIG" || a == "RTPBCN" || a == "RDOSTA" || a == "RADSTA";
    };
    std::stable_sort(out.begin(), out.end(), [&](const PickedObject &a, const PickedObject &b) {
        const bool aa = c.objects[a.object].prim == EncPrim::area, ba = c.objects[b.object].prim == EncPrim::area;
        if (aa != ba) return ba;
        if (a.distance != b.distance) return a.distance < b.distance;
        const int pa = static_cast<int>(c.objects[a.object].prim), pb = static_cast<int>(c.objects[b.object].prim);
        if (pa != pb) return pa < pb;
        return !carried(a) && carried(b);
    });
    return out;
}

namespace {

// Units the chart's attributes are given in.
const char *unit_of(const std::string &acr)
{
    if (acr == "SIGPER") return " s";
    if (acr == "HEIGHT" || acr == "VERLEN" || acr == "VERCLR" || acr == "VERCCL" || acr == "VERCOP" || acr == "HORCLR" ||
        acr == "HORLEN" || acr == "HORWID" || acr == "DRVAL1" || acr == "DRVAL2" || acr == "VALSOU" ||
        acr == "VALDCO" || acr == "ELEVAT")
        return " m";
    if (acr == "VALNMR") return " NM";
    if (acr == "SECTR1" || acr == "SECTR2" || acr == "ORIENT") return " deg";
    return "";
}

std::string lower_first(std::string s)
{
    if (!s.empty() && s[0] >= 'A' && s[0] <= 'Z') s[0] = static_cast<char>(s[0] - 'A' + 'a');
    return s;
}

}  // namespace

std::string EncDescribe(const EncCell &c, const EncObject &o)
{
    std::string t = c.classes[o.cls].name;
    bool first = true;
    for (uint32_t i = 0; i < o.attr_count; ++i) {
        const EncAttr &a = c.attrs[o.first_attr + i];
        const EncAttrDef &d = c.attr_defs[a.attr];
        const std::string &v = c.strings[a.value];
        if (d.acronym == "SCAMIN" || d.acronym == "RECDAT" || d.acronym == "SORDAT" || d.acronym == "SORIND") continue;
        std::string words;
        if (d.type == 'E' || d.type == 'L') {
            for (int n : AttrNumbers(&v)) {
                const char *m = c.meaning(a.attr, n);
                words += (words.empty() ? "" : ", ") + (m ? std::string(m) : std::to_string(n));
            }
        } else {
            words = v + unit_of(d.acronym);
        }
        t += (first ? ": " : "; ") + lower_first(d.name) + " " + words;
        first = false;
    }
    if (c.classes[o.cls].acronym == "LIGHTS") {
        const std::string ch = LightCharacteristic(c, o);
        if (!ch.empty()) t += " (" + ch + ")";
    }
    return t;
}

std::string EncPickReport(const EncCell &c, const std::vector<PickedObject> &picked)
{
    std::string r;
    for (const auto &p : picked) {
        const EncObject &o = c.objects[p.object];
        r += EncDescribe(c, o) + "\n";
        for (const char *a : {"TXTDSC", "NTXTDS"})
            if (const std::string *name = c.attr(o, a))
                if (const std::string *text = c.text(*name)) r += "--- " + *name + "\n" + *text + "\n";
        r += "\n";
    }
    return r;
}
