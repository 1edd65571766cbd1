#include "geo/locate.h"

#include "geo/datum_shift.h"

#include <cstdio>

const char *LocateTitle(CoordFormat form)
{
    return form == kCoordUtm ? "Locate by UTM" : "Locate by Latitude/Longitude";
}

std::string LocatePrompt(CoordFormat form)
{
    const char *label = form >= 0 && form <= kCoordUtm ? kCoordFormatLabels[form]
                                                       : kCoordFormatLabels[kCoordDm];
    char text[64];
    std::snprintf(text, sizeof text, "Enter as %s (%d)", label, form);
    return text;
}

const char *LocateFirstLabel(CoordFormat form)
{
    return form == kCoordUtm ? "Easting:" : "Latitude:";
}

const char *LocateSecondLabel(CoordFormat form)
{
    return form == kCoordUtm ? "Northing:" : "Longitude:";
}

LocateFields LocateFieldTexts(const DatumGrid &grid, CoordFormat form, double lat, double lon)
{
    LocateFields f;
    if (form == kCoordUtm) {
        char zone[kUtmZoneTextSize + 8] = "";
        double e = 0, n = 0;
        Wgs84ToUtm(grid, lat, lon, zone, sizeof zone, &e, &n);
        char num[352];
        std::snprintf(num, sizeof num, "%.0f", e);
        f.first = num;
        std::snprintf(num, sizeof num, "%.0f", n);
        f.second = num;
        f.zone = zone;
    } else {
        f.first = FormatLatitude(form, lat).c_str();
        f.second = FormatLongitude(form, lon).c_str();
    }
    return f;
}

bool LocateParse(const DatumGrid &grid, CoordFormat form, const char *first, const char *second, const char *zone,
                 double *lat, double *lon)
{
    if (form == kCoordUtm) {
        UtmTextToWgs84(grid, zone, first, second, lat, lon);
        return true;
    }
    double a = 0, b = 0;
    if (!ReadCoordinate(form, first ? first : "", 90.0, &a) || !ReadCoordinate(form, second ? second : "", 180.0, &b))
        return false;
    *lat = a;
    *lon = b;
    return true;
}

bool LocateOffView(bool any_position_in_view, int x, int y, int w, int h)
{
    if (any_position_in_view) return false;
    return x < 0 || y < 0 || x >= w || y >= h;
}
