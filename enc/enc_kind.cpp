#include "enc/enc_kind.h"

#include "enc/cell_files.h"
#include "mapview/map_catalogue.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A cell is known by its name: one that cannot be read still opens as a cell, so that the
// reason is told.
bool identify_cell(std::string_view name, std::string_view) { return IsCellName(std::string(name)); }

// An exchange set: the cells found below its catalogue's folder, in name order.
struct ExchangeSet {
    std::vector<std::string> files;   // relative to the map directory
};
ExchangeSet exchange;

bool set_open(const std::string &mapdir, const std::string &name, MapMessage *err)
{
    exchange.files.clear();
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
            exchange.files.push_back(it->path().lexically_relative(base).string());
    }
    std::sort(exchange.files.begin(), exchange.files.end());
    if (exchange.files.empty()) {
        *err = {MapMessage::Error, "The exchange set " + name + " holds no chart cells (.000)", ec ? ec.message() : ""};
        return false;
    }
    return true;
}

std::optional<std::string> set_field(const char *key, const char *field, std::size_t capacity)
{
    std::string v;
    if (std::string(key) == "CHK/") v = std::to_string(exchange.files.size());
    else if (key[0] == 'K') {
        const long k = std::atol(key + 1);
        if (k < 1 || static_cast<size_t>(k) > exchange.files.size()) return std::nullopt;
        const std::string &f = exchange.files[static_cast<size_t>(k - 1)];
        if (field && std::string(field) == "FN=") v = f;
        else if (field && std::string(field) == "NA=") v = fs::path(f).stem().string();
        else return std::nullopt;
    } else return std::nullopt;
    if (v.size() >= capacity) v.resize(capacity - 1);
    return v;
}

void set_close() { exchange.files.clear(); }

const ChartSetReader exchange_reader{set_open, set_field, set_close};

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
