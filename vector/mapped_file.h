// Read-only mapping of a whole file for the time of one drawing.
#pragma once
#include "base/file_mapping.h"

using MappedFile = FileMapping;
