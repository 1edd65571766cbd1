// Saving a file the user keeps: the bytes go to a temporary file in the same directory,
// which is then renamed over the old one, so a crash or a full disk never leaves a
// half-written file. A file kept as a symbolic link stays one (the file it names is
// replaced); the old file's permissions are kept.
#pragma once
#include <string>

// False when anything failed; the old file is then untouched and no temporary file is left.
bool ReplaceFile(const std::string &path, const std::string &bytes);
