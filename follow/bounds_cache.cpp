#include "follow/bounds_cache.h"

#include "base/replace_file.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>

namespace {

constexpr std::string_view kMagic = "zarn-map-bounds 1";

void put(std::string &out, double v)
{
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

// The next tab-separated field of a line.
bool field(std::string_view &line, std::string_view &out)
{
    if (line.empty()) return false;
    const std::size_t tab = line.find('\t');
    out = line.substr(0, tab);
    line = tab == std::string_view::npos ? std::string_view{} : line.substr(tab + 1);
    return true;
}

bool number(std::string_view text, double &v)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() && r.ptr == text.data() + text.size() && std::isfinite(v);
}

bool number(std::string_view text, int &v)
{
    const auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// path \t key \t "-"   or   path \t key \t type \t file \t metres \t lat lon lat lon ...
bool parse_line(std::string_view line, BoundsStore &store)
{
    std::string_view path, key, type_text;
    if (!field(line, path) || !field(line, key) || !field(line, type_text) || path.empty()) return false;
    StoredBounds s;
    s.key = std::string(key);
    if (type_text != "-") {
        MapBounds b;
        int type = 0;
        std::string_view file, metres, points;
        if (!number(type_text, type) || type < -1 || type > 32767 || !field(line, file) || file.empty() ||
            !field(line, metres) || !field(line, points) ||
            !line.empty() || !number(metres, b.metres_per_pixel) || !(b.metres_per_pixel > 0))
            return false;
        b.type = static_cast<int16_t>(type);
        while (!points.empty()) {
            const std::size_t sp1 = points.find(' ');
            if (sp1 == std::string_view::npos) return false;
            const std::size_t sp2 = points.find(' ', sp1 + 1);
            BoundsPoint p;
            if (!number(points.substr(0, sp1), p.lat) ||
                !number(points.substr(sp1 + 1, sp2 == std::string_view::npos ? std::string_view::npos : sp2 - sp1 - 1), p.lon))
                return false;
            b.outline.push_back(p);
            points = sp2 == std::string_view::npos ? std::string_view{} : points.substr(sp2 + 1);
        }
        if (b.outline.size() < 3) return false;
        b.file = std::string(file);
        set_bounds_box(b);
        s.bounds = std::move(b);
    } else if (!line.empty()) {
        return false;
    }
    store[std::string(path)] = std::move(s);
    return true;
}

}  // namespace

std::string serialise_bounds_store(const BoundsStore &store)
{
    std::string out(kMagic);
    out += '\n';
    for (const auto &[path, s] : store) {
        // A name that would break the line is not kept: it is read again next time.
        constexpr const char *kBreaks = "\t\n\r";
        if (path.find_first_of(kBreaks) != std::string::npos || s.key.find_first_of(kBreaks) != std::string::npos ||
            (s.bounds && s.bounds->file.find_first_of(kBreaks) != std::string::npos))
            continue;
        out += path;
        out += '\t';
        out += s.key;
        out += '\t';
        if (!s.bounds) {
            out += "-\n";
            continue;
        }
        out += std::to_string(s.bounds->type);
        out += '\t';
        out += s.bounds->file;
        out += '\t';
        put(out, s.bounds->metres_per_pixel);
        out += '\t';
        for (std::size_t i = 0; i < s.bounds->outline.size(); ++i) {
            if (i) out += ' ';
            put(out, s.bounds->outline[i].lat);
            out += ' ';
            put(out, s.bounds->outline[i].lon);
        }
        out += '\n';
    }
    return out;
}

BoundsStore parse_bounds_store(std::string_view text)
{
    BoundsStore store;
    const std::size_t first = text.find('\n');
    if (first == std::string_view::npos || text.substr(0, first) != kMagic) return store;
    text.remove_prefix(first + 1);
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        // A last line without its end was cut short: it is not used.
        if (lf == std::string_view::npos) break;
        parse_line(text.substr(0, lf), store);
        text.remove_prefix(lf + 1);
    }
    return store;
}

std::string bounds_store_path()
{
    const char *xdg = std::getenv("XDG_CACHE_HOME");
    if (xdg && *xdg == '/') return std::string(xdg) + "/zarn/map-bounds";
    const char *home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.cache/zarn/map-bounds";
    return {};
}

BoundsStore read_bounds_store(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parse_bounds_store(text.str());
}

bool write_bounds_store(const std::string &path, const BoundsStore &store)
{
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    return ReplaceFile(path, serialise_bounds_store(store));
}
