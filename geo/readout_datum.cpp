#include "geo/readout_datum.h"

ReadoutDatum readout_datum;

DatumGrid ReadoutGrid() { return MakeDatumGrid(readout_datum.datum, readout_datum.ellipsoid); }
