#include "raster/map_features.h"

#include "profile/settings.h"
#include "resources/builtin_images_data.h"

const char *const kMapFeatureGroups[4] = {"Roads", "Placenames", "Water", "Other"};

const MapFeatureRow kMapFeatureRows[kMapFeatureCount] = {
    {0, &settings::kMajorRoads, 15, FEAT_MAJOR_ROADS},
    {0, &settings::kMinorRoads, 16, FEAT_MINOR_ROADS},
    {0, &settings::kRoadNames, 17, FEAT_ROAD_NAMES},
    {0, &settings::kRouteSymbols, 18, FEAT_ROUTE_SYMBOLS},
    {1, &settings::kMajorPlaces, 1, FEAT_MAJOR_PLACES},
    {1, &settings::kMinorPlaces, 2, FEAT_MINOR_PLACES},
    {2, &settings::kMajorWaters, 7, FEAT_MAJOR_WATERS},
    {2, &settings::kMinorWaters, 8, FEAT_MINOR_WATERS},
    {2, &settings::kWaterNames, 9, FEAT_WATER_NAMES},
    {3, &settings::kRailroads, 3, FEAT_RAILROADS},
    {3, &settings::kUrbans, 4, FEAT_URBANS},
    {3, &settings::kMapTints, 5, FEAT_MAP_TINTS},
    {3, &settings::kZipCodes, 6, FEAT_ZIP_CODES},
};

MapFeatureStates ReadMapFeatures(const char *path)
{
    MapFeatureStates s{};
    for (int i = 0; i < kMapFeatureCount; ++i)
        s[i] = ReadSettingInt(*kMapFeatureRows[i].key, path) != 0;
    return s;
}

void WriteMapFeatures(const MapFeatureStates &states, const char *path)
{
    for (int i = 0; i < kMapFeatureCount; ++i)
        WriteSettingInt(*kMapFeatureRows[i].key, states[i] ? 1 : 0, path);
}
