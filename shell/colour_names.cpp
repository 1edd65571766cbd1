#include "shell/colour_names.h"

#include <cctype>
#include <cstdio>
#include <string>
#include <unistd.h>
#include <unordered_map>

namespace {

using NameTable = std::unordered_map<std::string, ColourRgb>;

std::string lowered(std::string_view s)
{
    std::string out(s);
    for (char &c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// rgb.txt: "R G B<tab>name" lines of 8-bit components; "!" starts a comment line. The first
// entry of a name wins, as in the server's own table made from the file.
bool read_table(const char *path, NameTable &table)
{
    FILE *f = std::fopen(path, "r");
    if (!f) return false;
    char line[512];
    while (std::fgets(line, sizeof line, f)) {
        unsigned r = 0, g = 0, b = 0;
        int used = 0;
        if (line[0] == '!' || std::sscanf(line, " %u %u %u %n", &r, &g, &b, &used) != 3) continue;
        if (r > 255 || g > 255 || b > 255) continue;
        std::string name = line + used;
        while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
        if (name.empty()) continue;
        table.emplace(lowered(name), ColourRgb{static_cast<unsigned short>(r * 0x101),
                                               static_cast<unsigned short>(g * 0x101),
                                               static_cast<unsigned short>(b * 0x101)});
    }
    std::fclose(f);
    return true;
}

struct Names {
    bool loaded = false;
    NameTable table;
};

Names &names()
{
    static Names n;
    return n;
}

}  // namespace

const char *InstalledColourNames()
{
    for (const char *p : {"/usr/share/X11/rgb.txt", "/etc/X11/rgb.txt", "/usr/lib/X11/rgb.txt"})
        if (access(p, R_OK) == 0) return p;
    return nullptr;
}

bool LoadColourNames(const char *path)
{
    Names &n = names();
    n.table.clear();
    n.loaded = true;
    return path && read_table(path, n.table);
}

bool LookupColourName(std::string_view name, ColourRgb &rgb)
{
    Names &n = names();
    if (!n.loaded) LoadColourNames(InstalledColourNames());
    if (name.empty() || n.table.empty()) return false;
    const auto it = n.table.find(lowered(name));
    if (it == n.table.end()) return false;
    rgb = it->second;
    return true;
}
