// Fuzzes the map description reader.
#include "mapview/map_catalogue.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    MapDescription d = parse_map_description(std::string_view(reinterpret_cast<const char *>(data), size));
    for (const std::string *line : {&d.title, &d.line2, &d.line3, &d.line4, &d.line5, &d.line6})
        if (line->size() > kMapLineMax || line->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
            __builtin_trap();
    (void)description_map_type(d);
    return 0;
}
