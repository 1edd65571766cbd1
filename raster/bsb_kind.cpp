#include "raster/bsb_kind.h"

#include "mapview/map_catalogue.h"
#include "raster/kap.h"

#include <strings.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

class KapSetFile : public ChartSetFile {
public:
    explicit KapSetFile(ChartSet set) : set_(std::move(set)) {}
    std::optional<std::string> field(const char *key, const char *field, std::size_t capacity) const override
    {
        std::vector<char> buf(capacity);
        if (!chart_set_field(set_, key, field, buf.data(), buf.size()))
            return std::nullopt;
        return std::string(buf.data());
    }

private:
    ChartSet set_;
};

Result<std::unique_ptr<ChartSetFile>> kap_set_open(const std::string &mapdir, const std::string &name)
{
    Result<ChartSet> set = chart_set_open(mapdir, name);
    if (!set)
        return set.failure();
    return std::unique_ptr<ChartSetFile>(std::make_unique<KapSetFile>(std::move(set).value()));
}

const ChartSetReader kap_reader{kap_set_open};

// A chart is known by its name alone: a panel that cannot be read still opens as a chart, so
// that the chart reader says why.
bool identify_chart(std::string_view name, std::string_view) { return is_chart_name(name); }

}  // namespace

bool is_chart_name(std::string_view name)
{
    return name.size() >= 4 && strncasecmp(name.data() + name.size() - 4, ".kap", 4) == 0;
}

const MapFileKind &bsb_file_kind()
{
    static const MapFileKind kind = [] {
        MapFileKind k;
        k.name = "bsb";
        k.type = MAP_BSB;
        k.what = "a chart (.kap)";
        k.identify = identify_chart;
        k.fold_names = true;
        k.set_suffix = ".bsb";
        k.set_reader = &kap_reader;
        return k;
    }();
    return kind;
}
