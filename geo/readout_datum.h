// The datum of the viewer's grid read-outs and typed UTM positions ([Maps] "datum" and
// "ellipsoid"): set at start-up and by the preferences, read by every UTM read-out. Kept
// here, beside the datums, so that the shell's state needs nothing of them.
#pragma once
#include "geo/datum.h"
#include "geo/datum_shift.h"

struct ReadoutDatum {
    int datum = kDatumWgs84;
    int ellipsoid = kEllipsoidWgs84;
};
extern ReadoutDatum readout_datum;

// The grid of the read-out datum.
DatumGrid ReadoutGrid();
