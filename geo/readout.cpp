#include "geo/readout.h"

#include "geo/datum_shift.h"

#include <cstdio>

ReadoutText PixelReadout(int map_x, int map_y)
{
    ReadoutText out;
    std::snprintf(out.text, sizeof out.text, "x=%d y=%d", map_x, map_y);
    return out;
}

ReadoutText PositionReadout(const DatumGrid &grid, CoordFormat form, double lat, double lon,
                            const char *measure)
{
    ReadoutText out;
    if (form == kCoordUtm) {
        char zone[kUtmZoneTextSize + 8] = "";
        double e = 0, n = 0;
        Wgs84ToUtm(grid, lat, lon, zone, sizeof zone, &e, &n);
        if (measure)
            std::snprintf(out.text, sizeof out.text, "%.0fE %.0fN Zone: %s  %s", e, n, zone, measure);
        else
            std::snprintf(out.text, sizeof out.text, "%.0fE %.0fN Zone: %s", e, n, zone);
        return out;
    }
    const CoordText la = FormatLatitude(form, lat);
    const CoordText lo = FormatLongitude(form, lon);
    if (measure)
        std::snprintf(out.text, sizeof out.text, "%s %s %s", la.c_str(), lo.c_str(), measure);
    else
        std::snprintf(out.text, sizeof out.text, "%s %s", la.c_str(), lo.c_str());
    return out;
}
