// A light's characteristic as charts print it: "Fl(2)R 6s 12m 5M" (character, group,
// colours, period, height, nominal range).
#pragma once
#include "enc/cell.h"

#include <string>
#include <vector>

// The numbers of a list attribute ("3,1" -> 3, 1); an absent value gives none.
std::vector<int> AttrNumbers(const std::string *value);

// The characteristic of a LIGHTS object; empty when it has no LITCHR.
std::string LightCharacteristic(const EncCell &cell, const EncObject &light);
