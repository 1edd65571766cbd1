#include "vector/vector_view.h"

#include <cmath>

void ViewFromCorners(VectorView &v, double lat1, double lon1, double lat2, double lon2)
{
    v.lat = (lat1 + lat2) / 2;
    v.lon = (lon1 + lon2) / 2;
    v.lat_span = std::fabs(lat1 - lat2);
    v.lon_span = std::fabs(lon1 - lon2);
}

void ScaleView(VectorView &v, double factor)
{
    v.lat_span *= factor;
    v.lon_span *= factor;
}
