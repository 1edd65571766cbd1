#include "help/help_pack.h"

#include "help/help_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace {

void put32(std::string &out, uint64_t v)
{
    out.push_back(static_cast<char>((v >> 24) & 0xff));
    out.push_back(static_cast<char>((v >> 16) & 0xff));
    out.push_back(static_cast<char>((v >> 8) & 0xff));
    out.push_back(static_cast<char>(v & 0xff));
}

bool read_whole(const std::filesystem::path &p, std::string &out)
{
    std::ifstream in(p, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return !in.bad();
}

bool ends_with(const std::string &s, const std::string &tail)
{
    return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

bool HelpPack(const std::vector<HelpPackEntry> &pages, const std::vector<HelpPackEntry> &images,
              std::string &out, std::string &error)
{
    std::string dir;
    uint64_t total = 0;
    for (const auto *list : {&pages, &images}) {
        for (const HelpPackEntry &e : *list) {
            if (e.name.empty() || e.name.size() > 127) {
                error = "entry name must be 1 to 127 bytes: \"" + e.name + "\"";
                return false;
            }
            dir.push_back(static_cast<char>(e.name.size()));
            dir += e.name;
            put32(dir, e.data.size());
            total += e.data.size();
        }
    }
    const uint64_t base = HelpFile::kHeaderSize + dir.size();
    if (base + total > UINT32_MAX) {
        error = "help file would be larger than 4 GiB";
        return false;
    }
    out.assign(HelpFile::kMagic);
    std::string note = " Zarn help file";
    out += note;
    out.resize(64, '\0');
    put32(out, pages.size());
    put32(out, pages.size() + images.size());
    put32(out, base);
    out += dir;
    for (const auto *list : {&pages, &images})
        for (const HelpPackEntry &e : *list)
            out += e.data;
    return true;
}

bool HelpCollect(const std::string &dir, std::vector<HelpPackEntry> &pages,
                 std::vector<HelpPackEntry> &images, std::string &error)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::directory_iterator it(dir, ec);
    if (ec) {
        error = dir + ": " + ec.message();
        return false;
    }
    std::vector<std::string> page_names, image_names;
    for (const fs::directory_entry &e : it) {
        if (!e.is_regular_file())
            continue;
        const std::string n = e.path().filename().string();
        if (ends_with(n, ".html"))
            page_names.push_back(n);
        else if (ends_with(n, ".xpm"))
            image_names.push_back(n);
    }
    std::sort(page_names.begin(), page_names.end());
    std::sort(image_names.begin(), image_names.end());

    std::string chapters;
    if (read_whole(fs::path(dir) / "chapters", chapters)) {
        std::vector<std::string> order;
        std::set<std::string> seen;
        std::istringstream lines(chapters);
        for (std::string line; std::getline(lines, line);) {
            if (line.empty() || line[0] == '#')
                continue;
            if (!std::binary_search(page_names.begin(), page_names.end(), line)) {
                error = "chapters names a page that is not there: " + line;
                return false;
            }
            if (seen.insert(line).second)
                order.push_back(line);
        }
        if (order.size() != page_names.size()) {
            for (const std::string &n : page_names)
                if (!seen.count(n)) {
                    error = "chapters does not name the page " + n;
                    return false;
                }
        }
        page_names = order;
    } else {
        auto idx = std::find(page_names.begin(), page_names.end(), "index.html");
        if (idx != page_names.end())
            std::rotate(page_names.begin(), idx, idx + 1);
    }

    pages.clear();
    images.clear();
    for (auto [names, list] : {std::pair{&page_names, &pages}, std::pair{&image_names, &images}}) {
        for (const std::string &n : *names) {
            HelpPackEntry e{n, {}};
            if (!read_whole(fs::path(dir) / n, e.data)) {
                error = (fs::path(dir) / n).string() + ": cannot read";
                return false;
            }
            list->push_back(std::move(e));
        }
    }
    return true;
}
