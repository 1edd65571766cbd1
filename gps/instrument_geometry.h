// The arithmetic of the instrument windows and the scale bar, apart from any drawing.
#pragma once

// The simple bar value for a measured distance of t tenths of the distance unit: multiples
// of 1000 tenths above 10000, of 150 above 1000, of 10 above 10, else t itself.
int ScaleBarTenths(int t);

// The analog dial for [General] "analog_max": full-scale speed 100, 200 or 1000; any other
// value gives 100.
int AnalogFullScale(int analog_max);

// End of the analog needle (centre 81, 81; length 75) for a speed on a dial of full scale
// `full`: 0 at 210 degrees (lower left), full scale at 510 (lower right), clockwise through
// the top. Speeds above full scale stay at its end, negative ones at 0.
void AnalogNeedleEnd(double speed, int full, int *x, int *y);

// Default place of an instrument window from the main window's place and size: the analog
// dial centred for a 293 x 239 box, the others for 100 x 40, or a fixed offset from a small
// main window.
void DefaultInstrumentPosition(bool analog, int x, int y, int w, int h, int *px, int *py);
