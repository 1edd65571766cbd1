#include "vector/projection.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

// c depends only on |phi| >> 9, so one table of 175 782 entries answers every vertex without
// a cosine call on the drawing's hot path.
const std::vector<int16_t> &cos_table()
{
    static const std::vector<int16_t> table = [] {
        std::vector<int16_t> t((90000000 >> 9) + 2);
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = static_cast<int16_t>(std::cos(3.141592654 * double(i) / 351562) * 2048);
        return t;
    }();
    return table;
}

int shift_for(double lon_span, double lat_span)
{
    if (lon_span >= 32 || lat_span >= 16) return 10;
    if (lon_span >= 1 || lat_span >= 0.5) return 5;
    return 0;
}

int32_t wrap_lon(int64_t lon)
{
    if (lon < -180000000) lon += 360000000;
    else if (lon > 180000000) lon -= 360000000;
    return static_cast<int32_t>(lon);
}

}  // namespace

const int16_t *const kCosTable = cos_table().data();
const uint32_t kCosTableSize = uint32_t(cos_table().size());

int FixedCosBeyondPole(uint32_t i) { return static_cast<int>(std::cos(3.141592654 * double(i) / 351562) * 2048); }

void SetupProjection(VectorMap &map)
{
    // Spans beyond a few turns of the globe show nothing more and would overflow the
    // microdegree arithmetic.
    map.lonSpan = std::clamp(map.lonSpan, 1e-6f, 1440.0f);
    map.latSpan = std::clamp(map.latSpan, 1e-6f, 720.0f);
    const int width = std::max(map.width, 1), height = std::max(map.height, 1);
    int s = shift_for(map.lonSpan, map.latSpan);
    map.lat0 = static_cast<int>(double(map.centerLat) * 1000000);
    map.lon0 = static_cast<int>(double(map.centerLon) * 1000000);
    int64_t lat_span = static_cast<int64_t>(double(map.latSpan) * 1000000);
    int64_t lon_span = static_cast<int64_t>(double(map.lonSpan) * 1000000);

    int64_t ref = 0;
    if (std::llabs(map.lat0) >= lat_span / 2)
        ref = map.lat0 > 0 ? map.lat0 - lat_span / 2 : map.lat0 + lat_span / 2;
    int c = std::max(FixedCos(static_cast<int32_t>(ref)), 1);
    int64_t scaled = ((lon_span >> s) * c) >> (11 - s);
    if (scaled < 1) scaled = 1;

    double area_ratio = double(lat_span) / double(scaled);
    double window_ratio = double(height) / double(width);
    int64_t mpp;
    if (window_ratio >= area_ratio) {
        lat_span = static_cast<int64_t>(window_ratio * double(scaled));
        map.latSpan = float(double(lat_span) / 1000000);
        mpp = scaled / width;
    } else {
        scaled = static_cast<int64_t>(double(lat_span) * width / height);
        map.lonSpan = float(double(((scaled << (11 - s)) / c) << s) / 1000000);
        mpp = lat_span / height;
    }
    map.microPerPixel = static_cast<int>(std::max<int64_t>(mpp, 1));
    map.perPixel.set(uint32_t(map.microPerPixel));
    map.scale = static_cast<unsigned>(4.379 * 75 * map.microPerPixel);
    map.halfWidth = static_cast<int>(scaled / 2);

    int64_t margin = lat_span / 2 + 8 * int64_t(map.microPerPixel);
    int64_t extent;
    if (std::llabs(map.lat0) > 90000000 - margin) {
        extent = 359999999;
    } else {
        int64_t far = map.lat0 >= 0 ? map.lat0 + margin : map.lat0 - margin;
        int cf = FixedCos(static_cast<int32_t>(far));
        extent = cf > 0 ? ((scaled << (11 - s)) / cf) << s : 359999999;
        extent = std::min<int64_t>(extent, 359999999);
    }
    map.globeLonSpan = float(double(extent) / 1000000);
    map.shift = map.globeLonSpan > 32 ? 10 : map.globeLonSpan > 1 ? 5 : 0;

    map.clipSouth = static_cast<int>(std::max<int64_t>(map.lat0 - margin, -90000000));
    map.clipNorth = static_cast<int>(std::min<int64_t>(map.lat0 + margin, 90000000));
    map.clipEast = static_cast<int>(extent / 2);
    map.clipWest = static_cast<int>(-extent / 2);
    map.viewSouth = map.clipSouth;
    map.viewNorth = map.clipNorth;
    map.viewEast = wrap_lon(int64_t(map.lon0) + extent / 2);
    map.viewWest = wrap_lon(int64_t(map.lon0) - extent / 2);
}

void LatLonToPixel(const VectorMap &map, int32_t lat, int32_t lon, int *x, int *y)
{
    const int s = map.shift;
    const int32_t d = RelativeLon(map, lon);
    // Division by 2^(11 - s), truncated toward zero, as a shift: the hottest line of a frame.
    const int k = 11 - s;
    const int64_t v = int64_t(FixedCos(lat)) * (d >> s);
    const int64_t xs = (v + ((v >> 63) & ((int64_t(1) << k) - 1))) >> k;
    *x = map.perPixel.divide(xs + map.halfWidth);
    *y = map.perPixel.divide(int64_t(map.lat0) - lat) + map.height / 2;
}

bool PixelToLatLon(const VectorMap &map, int x, int y, double *lat_out, double *lon_out)
{
    const int s = map.shift;
    int64_t lat = int64_t(map.lat0) - int64_t(y - map.height / 2) * map.microPerPixel;
    if (std::llabs(lat) > 89999999) return false;
    int c = FixedCos(static_cast<int32_t>(lat));
    if (c <= 0) return false;
    int64_t xs = int64_t(x) * map.microPerPixel - map.halfWidth;
    int64_t lon = ((xs * (int64_t(1) << (11 - s))) / c) * (int64_t(1) << s) + map.lon0;
    if (std::llabs(lon) > 359999999) return false;
    if (lon < -180000000) lon += 360000000;
    else if (lon > 180000000) lon -= 360000000;
    *lat_out = double(lat) / 1000000;
    *lon_out = double(lon) / 1000000;
    return true;
}
