// The four instrument windows (digital and analog speedometer, latitude/longitude and UTM
// position) and the scale bar under the map.
#pragma once
#include "gps/instrument_geometry.h"

// Pops the windows up or down as the instruments switch and their own switches say.
void ShowInstruments();
// The heartbeat's refresh: redraws the windows whose values changed.
void UpdateInstruments();
void DrawDigitalSpeed();
void DrawAnalogSpeed();
void DrawPositionWindows();
// Window positions to [Layout] at shutdown.
void SaveInstrumentLayout();

// The scale bar of the status bar; it stays empty on an uncalibrated map.
void DrawScaleBar();
void DrawScaleBarIfCalibrated();

// The default place of a GPS window for the main window where it is now.
ScreenBox DefaultGpsWindowPlace(GpsWindow which);
