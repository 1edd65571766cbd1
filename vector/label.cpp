#include "vector/label.h"

#include "vector/mapped_file.h"
#include "vector/projection.h"
#include "vector/vmap_records.h"

#include <algorithm>

namespace {

bool overlaps(const LabelBox &a, const LabelBox &b)
{
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// A zero-sized box (the dot of a label that found no room) is met by any box around it.
bool meets_any(const LabelBox &box, const std::vector<LabelBox> &placed)
{
    for (const auto &p : placed) {
        LabelBox q = p;
        if (q.w == 0) q = {p.x, p.y, 1, 1};
        if (overlaps(box, q)) return true;
    }
    return false;
}

// The view box reaches beyond the window (its margin, and the widest parallel's longitudes):
// a place counts only when its dot is in the window itself.
bool in_view(const VectorMap &map, const PlaceRecord &r)
{
    if (r.lat < map.viewSouth || r.lat > map.viewNorth) return false;
    if (map.viewWest > map.viewEast) {
        if (!(r.lon > map.viewWest || r.lon < map.viewEast)) return false;
    } else if (!(r.lon > map.viewWest && r.lon < map.viewEast)) {
        return false;
    }
    int x, y;
    LatLonToPixel(map, r.lat, r.lon, &x, &y);
    return x >= 0 && x < map.width && y >= 0 && y < map.height;
}

bool in_window(const VectorMap &map, const LabelBox &b)
{
    return b.x >= 0 && b.y >= 0 && b.x + b.w <= map.width && b.y + b.h <= map.height;
}

}  // namespace

bool PlaceLabel(VectorCanvas &c, const VectorMap &map, int32_t lat, int32_t lon, LabelFont font,
                const char *name, int len, const StyleBlock &point, std::vector<LabelBox> &placed)
{
    const bool large = font == LabelFont::large;
    const int W = len * (large ? kLargeCellW : kSmallCellW);
    const int h = large ? kLargeCellH : kSmallCellH;
    int x, y;
    LatLonToPixel(map, lat, lon, &x, &y);
    LabelBox box{};
    if (point.gc) {
        DrawLine(c, x, y, x, y, point);
        const LabelBox right[3] = {{x + 6, y - h / 2, W, h}, {x + 6, y - h, W, h}, {x + 6, y, W, h}};
        const LabelBox left[3] = {{x - W - 3, y - h / 2, W, h}, {x - W - 3, y - h, W, h}, {x - W - 3, y, W, h}};
        const bool left_first = x > map.width - W - 6;
        const LabelBox *order[2] = {left_first ? left : right, left_first ? right : left};
        bool found = false;
        for (int side = 0; side < 2 && !found; ++side)
            for (int k = 0; k < 3 && !found; ++k)
                if (in_window(map, order[side][k]) && !meets_any(order[side][k], placed)) {
                    box = order[side][k];
                    found = true;
                }
        if (!found) {
            placed.push_back({x, y, 0, 0});
            return false;
        }
    } else {
        box = {std::clamp(x - W / 2, 0, std::max(map.width - W, 0)),
               std::clamp(y - h / 2, 0, std::max(map.height - h, 0)), W, h};
    }
    c.DrawLabel(font, box.x, box.y + h, name, len);
    placed.push_back(box);
    return true;
}

void LabelCities(VectorCanvas &c, const VectorMap &map, const StyleEntry &cities)
{
    MappedFile file;
    if (!file.open(map.data_dir + "/places.dat")) return;
    const size_t limit = size_t(LabelLimit(map.width, map.height));
    std::vector<PlaceRecord> kept;
    kept.reserve(limit);
    size_t at = kPlacesHeaderSize;
    PlaceRecord r;
    while (kept.size() < limit && NextPlaceRecord(file.data(), file.size(), &at, r))
        if (in_view(map, r)) kept.push_back(r);
    std::stable_sort(kept.begin(), kept.end(),
                     [](const PlaceRecord &a, const PlaceRecord &b) { return a.importance > b.importance; });
    std::vector<LabelBox> placed;
    placed.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i)
        PlaceLabel(c, map, kept[i].lat, kept[i].lon, i < 3 ? LabelFont::large : LabelFont::small,
                   kept[i].name, int(kept[i].name_len), cities.point, placed);
}
