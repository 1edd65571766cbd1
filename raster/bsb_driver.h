// The chart map type's entry for the map open procedure.
#pragma once
#include <string>

// Opens the chart panel `name` of the map directory (the name is folded to lower case in
// place, as the map history keeps it) and gives its title (field NA= of BSB/, empty when
// missing). False when it cannot be read, with errno telling why when a system call failed.
bool open_chart_panel(std::string &name, std::string &title);
