// Fuzzes the map.db parser. Every chart set named in the input reads the input itself as
// its chart-set text, so CHK/ counts and K records come from the fuzzer too.
#include "raster/map_library.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace {

std::string_view input;

bool open_set(const std::string &, const std::string &name, MapMessage *error)
{
    if (name.size() % 3 == 0) {  // some sets fail to open, as missing files do
        error->text = "bsb_open_bsb: " + name;
        return false;
    }
    return true;
}

std::optional<std::string> field(const char *key, const char *name, std::size_t capacity)
{
    std::size_t pos = 0;
    const std::size_t klen = std::strlen(key);
    while (pos < input.size()) {
        std::size_t lf = input.find('\n', pos);
        std::string_view line = input.substr(pos, lf == std::string_view::npos ? input.npos : lf - pos);
        if (line.substr(0, klen) == key) {
            std::string value(line.substr(klen, capacity - 1));
            if (!name)
                return value;
            auto at = value.find(name);
            if (at == std::string::npos)
                return std::nullopt;
            std::string rest = value.substr(at + std::strlen(name));
            return rest.substr(0, rest.find(','));
        }
        if (lf == std::string_view::npos)
            break;
        pos = lf + 1;
    }
    return std::nullopt;
}

void close_set() {}

const ChartSetReader reader{open_set, field, close_set};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    input = std::string_view(reinterpret_cast<const char *>(data), size);
    MapDatabase db = parse_map_db(input, "/maps", reader);
    auto tree = map_tree(db.entries);
    std::size_t n = 0;
    for (const auto &node : tree)
        n += node.members.size() + 1;
    if (n != db.entries.size())
        __builtin_trap();  // every entry appears in the tree exactly once
    return 0;
}
