// Start-up check of the map directory and its database.
#pragma once
#include <string>

// Returns when the map directory and "map.db" in it are fine; otherwise shows the fatal
// message, which ends the program once the user pressed OK.
void CheckMapDirectoryOrDie(const std::string &mapdir);
