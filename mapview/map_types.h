// The map types built in, at the numbers they have always had. Further types are registered
// by name and numbered from kFirstRegisteredMapType as they register (mapview/map_driver.h).
#pragma once
#include <cstdint>

constexpr int16_t MAP_IMAGE = 0, MAP_GEOTIFF = 1, MAP_BSB = 2, MAP_VECTOR = 3;
constexpr int16_t kFirstRegisteredMapType = 4;
