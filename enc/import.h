// Reading a cell and its updates through GDAL's S-57 driver into the program's own form.
// Only the converter program links this (the viewer and zarn-tool never link GDAL).
#pragma once
#include "enc/cell.h"

#include <string>

// `path` names the base cell (.000). Updates .001, .002, ... beside it are applied when they
// run without a gap and each is the next update of the same edition; otherwise the base cell
// alone is read and a note in `out.notes` says which update is missing or out of order.
// False with the reason when the cell cannot be read at all. `progress` (may be null) is
// told the share done, 0 to 100.
bool EncImport(const std::string &path, EncCell &out, std::string &why, void (*progress)(int percent));

// Converts `cell` and writes the result to `out` (through ReplaceFile); the message is what
// a user is told (also the notes of the import). Exit status of the converter.
int EncImportCommand(const std::string &cell, const std::string &out);
