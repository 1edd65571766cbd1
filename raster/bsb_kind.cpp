#include "raster/bsb_kind.h"

#include "mapview/map_catalogue.h"
#include "raster/kap.h"

#include <strings.h>

namespace {

bool kap_set_open(const std::string &mapdir, const std::string &name, MapMessage *error)
{
    std::string text;
    if (bsb_open_bsb(mapdir, name, &text))
        return true;
    // The chart reader gives the text and the system's error on a second line.
    auto lf = text.find('\n');
    *error = {MapMessage::Error, text.substr(0, lf), lf == std::string::npos ? "" : text.substr(lf + 1)};
    return false;
}

std::optional<std::string> kap_set_field(const char *key, const char *field, std::size_t capacity)
{
    std::vector<char> buf(capacity);
    if (!bsb_field(key, field, buf.data(), buf.size()))
        return std::nullopt;
    return std::string(buf.data());
}

const ChartSetReader kap_reader{kap_set_open, kap_set_field, bsb_close_bsb};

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
