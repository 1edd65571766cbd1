// Fuzzes the vector data index lines as the county-tile walk reads them: line by line, each
// at most 511 characters, parsed into a box, a code and a name.
#include "vector/vmap_records.h"

#include <cstdint>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::string text(reinterpret_cast<const char *>(data), size);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, std::min<size_t>(end - at, 511));
        line.resize(std::strlen(line.c_str()));   // a NUL ends the line as fgets leaves it
        IndexLine il;
        if (ParseIndexLine(line.c_str(), il)) {
            const size_t n = std::strlen(il.code);
            if (n < 1 || n > 2 || il.box.west < -180000000 || il.box.north > 90000000)
                __builtin_trap();
        }
        at = end + 1;
    }
    return 0;
}
