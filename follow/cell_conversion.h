// Electronic chart cells of the library that were never converted have no extent to follow
// by; while Follow Charts is on, the converter runs for them one at a time as a child
// process, and each cell converted joins the library. The event loop never waits for it.
#pragma once
#include "follow/library_bounds.h"

// Starts converting the library's unconverted cells (those not tried yet this run);
// `converted` runs after each one that joined the library.
void ConvertLibraryCells(LibraryBounds &library, void (*converted)());
// Ends a conversion that is running (the viewer is ending).
void StopCellConversion();
