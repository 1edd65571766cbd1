// A cell as the viewer and zarn-tool get it: from the cache when that was made from the same
// files, otherwise converted first by the converter program, run as a child.
#pragma once
#include "enc/cell.h"

#include <string>

// The converter program zarn-convert: beside the running program, in the build tree's
// tool/ folder, else the installed one.
std::string EncConverterProgram();

// Loads the cell at `path` (a .000 file), converting it when the cache is missing, stale
// or damaged. False with the reason (the cell's or the converter's) when nothing can be
// shown. `converted` tells whether the converter ran; `progress` hears its share done (0 to
// 100) while it runs.
bool EncOpenCell(const std::string &path, EncCell &out, std::string &why, bool *converted = nullptr,
                 void (*progress)(int percent) = nullptr);
