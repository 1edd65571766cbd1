#include "app/map_check.h"

#include "app/messages.h"
#if __has_include("raster/map_library.h")
#include "raster/map_library.h"
#define ZARN_HAVE_MAP_LIBRARY 1
#endif

void CheckMapDirectoryOrDie(const std::string &mapdir)
{
#ifdef ZARN_HAVE_MAP_LIBRARY
    std::optional<MapMessage> failure = check_map_directory(mapdir);
    if (!failure)
        return;
    std::string text = failure->text;
    if (!failure->system_error.empty())
        text += "\n" + failure->system_error;
    fatal_error(text.c_str(), 0);
#else
    (void)mapdir;
#endif
}
