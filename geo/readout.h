// Text of the status bar's position field: the map pixel under the pointer on a map without
// calibration, otherwise the position in the user's display form (UTM included), with the
// distance and bearing of a running measurement appended.
#pragma once
#include "geo/coord_format.h"
#include "geo/datum_shift.h"

// Held by value: two coordinate texts, the measure text and the separators always fit.
struct ReadoutText {
    char text[3 * 352 + 64];
    const char *c_str() const { return text; }
};

// "x=%d y=%d" with a map pixel.
ReadoutText PixelReadout(int map_x, int map_y);

// "%s %s" with the latitude and longitude in `form`; the UTM form shows
// "%.0fE %.0fN Zone: %s" instead. `measure` (a measure text, or null when no measurement
// runs) is appended after one blank, after two in the UTM form. The position is WGS 84; the
// grid is that of the chosen datum (`grid`), shifted into it.
ReadoutText PositionReadout(const DatumGrid &grid, CoordFormat form, double lat, double lon,
                            const char *measure);
