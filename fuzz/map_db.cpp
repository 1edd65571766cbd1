// Fuzzes the map.db parser. Every chart set named in the input reads the input itself as
// its chart-set text through the chart reader, so CHK/ counts and K records come from the
// fuzzer too.
#include "raster/bsb_kind.h"
#include "raster/kap.h"
#include "mapview/map_catalogue.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

const uint8_t *input_data = nullptr;
size_t input_size = 0;

class InputSet : public ChartSetFile {
public:
    InputSet() { chart_set_open_memory(set_, input_data, input_size); }
    std::optional<std::string> field(const char *key, const char *name, std::size_t capacity) const override
    {
        std::vector<char> buf(capacity);
        if (!chart_set_field(set_, key, name, buf.data(), buf.size()))
            return std::nullopt;
        return std::string(buf.data());
    }

private:
    ChartSet set_;
};

Result<std::unique_ptr<ChartSetFile>> open_set(const std::string &, const std::string &name)
{
    if (name.size() % 3 == 0)  // some sets fail to open, as missing files do
        return Fail("bsb_open_bsb: " + name);
    return std::unique_ptr<ChartSetFile>(std::make_unique<InputSet>());
}

const ChartSetReader reader{open_set};

// Chart-set lines are known by the chart kind, as in the viewer.
[[maybe_unused]] const bool chart_kind_registered = (RegisterMapFileKind(bsb_file_kind()), true);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    input_data = data;
    input_size = size;
    MapDatabase db = parse_map_db(std::string_view(reinterpret_cast<const char *>(data), size), "/maps", &reader);
    auto tree = map_tree(db.entries);
    std::size_t n = 0;
    for (const auto &node : tree)
        n += node.members.size() + 1;
    if (n != db.entries.size())
        __builtin_trap();  // every entry appears in the tree exactly once
    return 0;
}
