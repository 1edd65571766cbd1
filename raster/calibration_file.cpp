#include "raster/calibration_file.h"
#include "base/save_file.h"

#include <cerrno>

#include "geo/coord_format.h"
#include "base/replace_file.h"

#include <cmath>
#include <cstdio>

MapPixel view_to_map_pixel(const ViewGeometry &view, int vx, int vy)
{
    MapPixel p;
    p.x = static_cast<int32_t>(int64_t(vx) * view.zoom + view.origin_x);
    p.y = static_cast<int32_t>(int64_t(vy) * view.zoom + view.origin_y);
    return p;
}

bool calibration_position_valid(double lat, double lon)
{
    return std::isfinite(lat) && std::isfinite(lon) && std::fabs(lat) <= 90 &&
           std::fabs(lon) <= 180;
}

std::string calibration_point_line(double lat, double lon, int32_t x, int32_t y)
{
    char pixel[48];
    std::snprintf(pixel, sizeof pixel, ", %d, %d", x, y);
    return std::string(FormatLatitudeCompact(lat).c_str()) + FormatLongitudeCompact(lon).c_str() +
           pixel;
}

std::string calibration_description_text(const MapDescription &d, const LinearCalibration &cal)
{
    std::string s;
    for (const std::string *line : {&d.title, &d.line2, &d.line3}) {
        s += *line;
        s += '\n';
    }
    s += calibration_point_line(cal.lat1, cal.lon1, cal.x1, cal.y1);
    s += '\n';
    s += calibration_point_line(cal.lat2, cal.lon2, cal.x2, cal.y2);
    s += '\n';
    s += d.line6;
    s += '\n';
    return s;
}

bool write_calibration_file(const std::string &path, const MapDescription &d,
                            const LinearCalibration &cal)
{
    // The savers' one rule: a write-protected description is kept (false, errno EACCES).
    switch (SaveUserFile(path, calibration_description_text(d, cal))) {
    case SaveStatus::saved: return true;
    case SaveStatus::read_only: errno = EACCES; return false;
    case SaveStatus::failed: return false;
    }
    return false;
}
