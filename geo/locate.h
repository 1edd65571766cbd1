// What the Locate dialog shows and reads, and where a located position may be marked
// (core: the dialog itself is geo/locate_dialog.cpp).
#pragma once
#include "geo/coord_format.h"
#include "geo/datum_shift.h"

#include <string>

// "Locate by UTM" in the UTM form, otherwise "Locate by Latitude/Longitude".
const char *LocateTitle(CoordFormat form);

// The dialog's top line, "Enter as %s (%d)": the form's label and its number. A form outside
// the table is labelled as degrees and decimal minutes, the form its texts are shown in.
std::string LocatePrompt(CoordFormat form);

// Row labels: "Latitude:" / "Longitude:", or "Easting:" / "Northing:" in the UTM form.
const char *LocateFirstLabel(CoordFormat form);
const char *LocateSecondLabel(CoordFormat form);

// The texts of the three fields for a position: latitude and longitude in the form, or in the
// UTM form easting and northing as "%.0f" and the zone text on the datum's grid `grid`.
struct LocateFields {
    std::string first, second, zone;
};
LocateFields LocateFieldTexts(const DatumGrid &grid, CoordFormat form, double lat, double lon);

// The position typed into the fields: each field read whole as a latitude and a longitude
// (false, the position unchanged, when either cannot be read: no silent 0), or in the UTM
// form the grid inverse of zone, easting and northing on the datum's grid `grid`, back on
// WGS 84 (missing numbers count as 0 there).
bool LocateParse(const DatumGrid &grid, CoordFormat form, const char *first, const char *second, const char *zone,
                 double *lat, double *lon);

// Whether view pixel (x, y) lies outside a view of w x h. Vector maps draw their own view
// around any position, so nothing is off them.
bool LocateOffView(bool any_position_in_view, int x, int y, int w, int h);
