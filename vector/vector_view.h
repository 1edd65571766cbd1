// The vector view the driver keeps: centre and spans in degrees, and how each command
// changes it.
#pragma once

struct VectorView {
    double lat = 0, lon = 0;            // centre
    double lat_span = 0, lon_span = 0;  // positive
};

// Centre at the means of the two positions, spans their absolute differences.
void ViewFromCorners(VectorView &v, double lat1, double lon1, double lat2, double lon2);
// The view of a rectangle dragged on the map: `left` is the position under its western
// pixel column. When that lies east of the right one, the rectangle crosses 180 degrees and
// the view is centred there (plain means would send it to the other side of the world).
void ViewFromRectangle(VectorView &v, double left_lat, double left_lon, double right_lat,
                       double right_lon);
// Multiplies both spans (0.5 in, 2 out, 4 out four times).
void ScaleView(VectorView &v, double factor);
