#include "app/map_check.h"

#include "shell/messages.h"
#include "mapview/map_catalogue.h"

void CheckMapDirectoryOrDie(const std::string &mapdir)
{
    const Result<void> checked = check_map_directory(mapdir);
    if (!checked)
        fatal_error(checked.failure().Text().c_str(), 0);
}
