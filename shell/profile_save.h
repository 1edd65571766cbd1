// Saving the profile from the viewer: the store hands back what went wrong, and this tells it
// where the user has always seen it, on standard error.
#pragma once
#include "base/result.h"

// Writes the profile if it changed. The store's warnings (a broken section header found
// when the file was read again) and a failed save go to standard error, one line each.
// False when the save failed; the changes wait for the next save.
bool SaveProfile();

// The same for a save made elsewhere (a core function that saves what it wrote).
bool TellProfileSave(const Result<void> &saved);

// The store's warnings since they were last told (those of the first reading, at start-up).
void TellProfileWarnings();
