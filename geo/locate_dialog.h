// The position read-out of the status bar and the Locate dialog with its cross-hair
// (X layer; the texts come from geo/readout.h and geo/locate.h).
#pragma once

// Rewrites the status bar's position field for the pointer's last position over the map,
// with the distance and bearing from the press point while a measurement runs.
void UpdatePositionReadout();

// The modal position entry dialog; lat and lon, when not both 0, fill its fields. Returns 1
// (OK: LocatedLatitude/LocatedLongitude hold the typed position) or 2 (Cancel).
int LocateDialog(const char *title, double lat, double lon);
double LocatedLatitude();
double LocatedLongitude();

// The Locate command: asks for a position, centres the map on it and marks it.
void LocatePosition();

// Draws the cross-hair again at the located position (after a repaint of the view).
void RedrawLocateMark();
