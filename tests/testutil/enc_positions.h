// Positions of a chart view where one depth area (or land) alone decides the pixel's colour:
// inside exactly one depth area, or land, with no line, symbol, sounding or light sector
// near, for the tests that read the drawn colour back (zarn-tool enc render, the window).
#pragma once
#include "enc/palette.h"
#include "enc/pick.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>
#include <string>

namespace zarn::test {

inline int enc_band_colour(double drval1)
{
    return drval1 < 0 ? kDrying : drval1 < 2 ? kVeryShallow : drval1 < 10 ? kShallow : drval1 < 30 ? kMedium : kDeep;
}

// The colour a clear pixel (x, y) of `view` must have, or -1 when the pixel is not clear.
inline int enc_clear_colour(const EncCell &cell, const ChartView &view, int x, int y)
{
    static const std::set<std::string> filled = {"LNDARE", "BUAARE", "LAKARE", "RIVERS", "CANALS", "UNSARE",
                                                 "SLCONS", "PONTON", "HULKES", "BRIDGE", "DRYDOC", "FLODOC",
                                                 "CAUSWY", "BUISGL", "SILTNK", "OFSPLF", "MORFAC", "LNDMRK"};
    const double px = x + 0.5, py = y + 0.5;
    int expected = -1, deciding = 0;
    for (const auto &p : EncPick(cell, view, px, py, 50)) {
        const EncObject &o = cell.objects[p.object];
        const std::string &a = cell.classes[o.cls].acronym;
        if (a == "LIGHTS") return -1;   // sector arcs and limits reach far
        // Point symbols stand up to 25 pixels above their position (a topmark on its mark),
        // with figures beside them; lines are at most 3 pixels wide.
        if (o.prim == EncPrim::point && a != "SOUNDG" && p.distance <= 30) return -1;
        if (p.distance > 14) continue;
        if (o.prim != EncPrim::area) return -1;
        const bool inside = p.distance == 0;
        const double edge = EncOutlineDistance(cell, o, view, px, py);
        if (a == "DEPARE" || a == "DRGARE") {
            if (!inside || edge < 3) return -1;
            ++deciding;
            const std::string *v = cell.attr(o, "DRVAL1");
            const double d = v ? std::atof(v->c_str()) : 0;
            expected = enc_band_colour(d);
        } else if (a == "LNDARE" && inside && edge > 3) {
            ++deciding;
            expected = kLand;
        } else if (inside && filled.count(a)) {
            return -1;
        } else if (a == "LNDRGN" || a == "SEAARE" || a == "MAGVAR" || a == "ADMARE") {
            continue;   // named, never outlined
        } else if (edge <= 14) {
            return -1;   // an outline drawn near
        }
    }
    // Land drawn over a depth area wins; two depth areas overlapping are left out.
    if (deciding == 2 && expected == kLand) return kLand;
    return deciding == 1 ? expected : -1;
}

// Up to `want` clear pixels of `colour` (a depth band's, or land's): random positions in
// the bounds of random areas of that band within the view, as many tries as `tries` allows.
template <class Rng>
std::vector<std::pair<int, int>> enc_clear_positions(const EncCell &cell, const ChartView &view, int colour, Rng &rng,
                                                     int want, int tries)
{
    std::vector<const EncObject *> areas;
    for (const auto &o : cell.objects) {
        if (o.prim != EncPrim::area) continue;
        const std::string &a = cell.classes[o.cls].acronym;
        int c = -1;
        if (a == "LNDARE") c = kLand;
        else if (a == "DEPARE" || a == "DRGARE") {
            const std::string *v = cell.attr(o, "DRVAL1");
            c = enc_band_colour(v ? std::atof(v->c_str()) : 0);
        }
        if (c != colour) continue;
        double x0, y0, x1, y1;
        view.to_pixel(o.north * 1e-7, o.west * 1e-7, &x0, &y0);
        view.to_pixel(o.south * 1e-7, o.east * 1e-7, &x1, &y1);
        if (x1 >= 0 && y1 >= 0 && x0 < view.width && y0 < view.height) areas.push_back(&o);
    }
    std::vector<std::pair<int, int>> out;
    for (int t = 0; t < tries && !areas.empty() && static_cast<int>(out.size()) < want; ++t) {
        const EncObject &o = *areas[std::uniform_int_distribution<size_t>(0, areas.size() - 1)(rng)];
        double x0, y0, x1, y1;
        view.to_pixel(o.north * 1e-7, o.west * 1e-7, &x0, &y0);
        view.to_pixel(o.south * 1e-7, o.east * 1e-7, &x1, &y1);
        const int xa = std::max(0, static_cast<int>(x0)), xb = std::min(view.width - 1, static_cast<int>(x1));
        const int ya = std::max(0, static_cast<int>(y0)), yb = std::min(view.height - 1, static_cast<int>(y1));
        if (xa > xb || ya > yb) continue;
        // Positions outside the area itself are passed over before the full check.
        int x = 0, y = 0;
        bool in = false;
        for (int k = 0; k < 50 && !in; ++k) {
            x = std::uniform_int_distribution<int>(xa, xb)(rng);
            y = std::uniform_int_distribution<int>(ya, yb)(rng);
            double lat, lon;
            view.to_latlon(x + 0.5, y + 0.5, &lat, &lon);
            in = EncInsideArea(cell, o, static_cast<int32_t>(std::lround(lat * 1e7)), static_cast<int32_t>(std::lround(lon * 1e7)));
        }
        if (in && enc_clear_colour(cell, view, x, y) == colour) out.push_back({x, y});
    }
    return out;
}

}  // namespace zarn::test
