// The pixmap of a driver that draws the whole view at once (vector map, ENC chart): one
// pixmap the drawing area's size, the map's own size the same.
#pragma once

struct CurrentMap;

// Frees the map's pixmap, if any, and makes one at the drawing area's present size (at
// least 1 x 1).
void make_view_pixmap(CurrentMap &map);

// Remakes the pixmap only when the drawing area's size no longer matches it.
void fit_view_pixmap(CurrentMap &map);
