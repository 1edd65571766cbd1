// The thirteen map feature classes the user switches on or off, in the rows of the map
// features dialog: the group each belongs to, its profile key, the number its toggle and
// sample label are named with, and its sample picture.
#pragma once
#include "base/settings_keys.h"

#include <array>

struct MapFeatureRow {
    int group;                  // index into kMapFeatureGroups
    const SettingKey *key;      // section "Map Features"
    int number;                 // "toggleButton_N" and "label_N"
    int image;                  // FeatureImage of the built-in pictures
};

constexpr int kMapFeatureCount = 13;
extern const char *const kMapFeatureGroups[4];   // "Roads", "Placenames", "Water", "Other"
extern const MapFeatureRow kMapFeatureRows[kMapFeatureCount];

using MapFeatureStates = std::array<bool, kMapFeatureCount>;

// Every class as the profile has it: any value but 0 is on, a missing key is on.
MapFeatureStates ReadMapFeatures(const char *path);
// Every class, changed or not, as "1" or "0".
void WriteMapFeatures(const MapFeatureStates &states, const char *path);
