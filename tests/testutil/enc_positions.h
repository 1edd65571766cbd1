// Positions of a chart view where one depth area (or land) alone decides the pixel's colour:
// inside exactly one depth area, or land, with no line, symbol, sounding or light sector
// near, for the tests that read the drawn colour back (zarn-tool enc render, the window).
#pragma once
#include "enc/palette.h"
#include "enc/pick.h"

#include <cstdlib>
#include <set>
#include <string>

namespace zarn::test {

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
        if (p.distance > 14) continue;
        if (o.prim != EncPrim::area) return -1;
        const bool inside = p.distance == 0;
        const double edge = EncOutlineDistance(cell, o, view, px, py);
        if (a == "DEPARE" || a == "DRGARE") {
            if (!inside || edge < 3) return -1;
            ++deciding;
            const std::string *v = cell.attr(o, "DRVAL1");
            const double d = v ? std::atof(v->c_str()) : 0;
            expected = d < 0 ? kDrying : d < 2 ? kVeryShallow : d < 10 ? kShallow : d < 30 ? kMedium : kDeep;
        } else if (a == "LNDARE" && inside && edge > 3) {
            ++deciding;
            expected = kLand;
        } else if (inside && filled.count(a)) {
            return -1;
        } else if (edge <= 14) {
            return -1;   // an outline drawn near
        }
    }
    // Land drawn over a depth area wins; two depth areas overlapping are left out.
    if (deciding == 2 && expected == kLand) return kLand;
    return deciding == 1 ? expected : -1;
}

}  // namespace zarn::test
