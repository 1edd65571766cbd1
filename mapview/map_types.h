// The map types. Each has one driver, registered by its subsystem (mapview/map_driver.h).
#pragma once
#include <cstdint>

constexpr int16_t MAP_IMAGE = 0, MAP_GEOTIFF = 1, MAP_BSB = 2, MAP_VECTOR = 3;
constexpr int kMapTypeCount = 4;
