#include "app/map_check.h"

#include "shell/messages.h"
#include "mapview/map_catalogue.h"

void CheckMapDirectoryOrDie(const std::string &mapdir)
{
    std::optional<MapMessage> failure = check_map_directory(mapdir);
    if (!failure)
        return;
    std::string text = failure->text;
    if (!failure->system_error.empty())
        text += "\n" + failure->system_error;
    fatal_error(text.c_str(), 0);
}
