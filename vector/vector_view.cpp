#include "vector/vector_view.h"

#include <cmath>

void ViewFromCorners(VectorView &v, double lat1, double lon1, double lat2, double lon2)
{
    v.lat = (lat1 + lat2) / 2;
    v.lon = (lon1 + lon2) / 2;
    v.lat_span = std::fabs(lat1 - lat2);
    v.lon_span = std::fabs(lon1 - lon2);
}

void ViewFromRectangle(VectorView &v, double left_lat, double left_lon, double right_lat,
                       double right_lon)
{
    if (left_lon > right_lon) right_lon += 360;
    ViewFromCorners(v, left_lat, left_lon, right_lat, right_lon);
    if (v.lon > 180) v.lon -= 360;
}

void ScaleView(VectorView &v, double factor)
{
    v.lat_span *= factor;
    v.lon_span *= factor;
}
