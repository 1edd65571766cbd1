#include "enc/enc_kind.h"

#include "enc/cell_files.h"
#include "mapview/map_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A cell is known by its name: one that cannot be read still opens as a cell, so that the
// reason is told.
bool identify_cell(std::string_view name, std::string_view) { return IsCellName(std::string(name)); }

// An exchange set: the cells found below its catalogue's folder, in name order.
class ExchangeSet : public ChartSetFile {
public:
    explicit ExchangeSet(std::vector<std::string> files) : files_(std::move(files)) {}

    std::optional<std::string> field(const char *key, const char *field, std::size_t capacity) const override
    {
        std::string v;
        if (std::string(key) == "CHK/") v = std::to_string(files_.size());
        else if (key[0] == 'K') {
            const long k = std::atol(key + 1);
            if (k < 1 || static_cast<size_t>(k) > files_.size()) return std::nullopt;
            const std::string &f = files_[static_cast<size_t>(k - 1)];
            if (field && std::string(field) == "FN=") v = f;
            else if (field && std::string(field) == "NA=") v = fs::path(f).stem().string();
            else return std::nullopt;
        } else return std::nullopt;
        if (v.size() >= capacity) v.resize(capacity - 1);
        return v;
    }

private:
    std::vector<std::string> files_;   // relative to the map directory
};

Result<std::unique_ptr<ChartSetFile>> set_open(const std::string &mapdir, const std::string &name)
{
    std::vector<std::string> files;
    const fs::path base = fs::path(mapdir);
    const fs::path dir = (base / name).parent_path();
    std::error_code ec;
    fs::recursive_directory_iterator it(dir, fs::directory_options::none, ec), end;
    for (; !ec && it != end; it.increment(ec)) {
        if (it.depth() > 2) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file(ec) && IsCellName(it->path().filename().string()))
            files.push_back(it->path().lexically_relative(base).string());
    }
    std::sort(files.begin(), files.end());
    if (files.empty())
        return Failure{"The exchange set " + name + " holds no chart cells (.000)", ec.value()};
    return std::unique_ptr<ChartSetFile>(std::make_unique<ExchangeSet>(std::move(files)));
}

const ChartSetReader exchange_reader{set_open};

}  // namespace

MapFileKind enc_file_kind(int16_t type)
{
    MapFileKind k;
    k.name = "enc";
    k.type = type;
    k.what = "an electronic chart cell (.000)";
    k.identify = identify_cell;
    k.set_suffix = "catalog.031";   // compared in lower case
    k.set_reader = &exchange_reader;
    k.set_in_subfolders = true;
    return k;
}
