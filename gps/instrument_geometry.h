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

struct ScreenBox {
    int x = 0, y = 0, width = 0, height = 0;
    bool overlaps(const ScreenBox &o) const
    {
        return x < o.x + o.width && o.x < x + width && y < o.y + o.height && o.y < y + height;
    }
    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

// The windows that open beside the map, in the order their default places are handed out.
enum GpsWindow { kPlaceLatLon, kPlaceUtm, kPlaceDigital, kPlaceAnalog, kPlaceMonitor, kGpsWindows };
// Their sizes (the monitor's board; the instruments' drawing areas).
ScreenBox GpsWindowSize(GpsWindow which);

// Default places (top-left corners) of the GPS windows for a main window `main` on a screen:
// apart from each other and off the map, where the position marker moves and the view's
// centre lies: in columns beside the main window, right first, then left; where the screen
// has no room there, inside the main window along its edges, never over the view's centre.
// The same for every window whichever are shown, so each keeps its place. A place saved in
// the profile wins over these: windows with one are given in `saved` (the others have an
// empty box there), keep it, and the rest keep clear of them.
void DefaultGpsWindowPlaces(const ScreenBox &main, int screen_width, int screen_height,
                            const ScreenBox (&saved)[kGpsWindows], ScreenBox (&out)[kGpsWindows]);
