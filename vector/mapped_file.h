// Read-only mapping of a whole file for the time of one drawing.
#pragma once
#include "raster/kap_mapping.h"

using MappedFile = KapMapping;
