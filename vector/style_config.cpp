#include "vector/style_config.h"

#include "profile/profile.h"
#include "vector/vector_map.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void copy_field(char *dst, size_t size, const char *src, size_t n)
{
    n = n < size - 1 ? n : size - 1;
    std::memcpy(dst, src, n);
    dst[n] = '\0';
}

// One part: `want` numbers separated by commas, or else the part's word ("-" when empty).
void parse_block(const char *part, int want, StyleBlock &b)
{
    int got = want == 4 ? std::sscanf(part, "%hi,%hi,%hi,%hi", &b.red, &b.green, &b.blue, &b.width)
                        : std::sscanf(part, "%hi,%hi,%hi", &b.red, &b.green, &b.blue);
    if (got == want) {
        b.text[0] = '\0';
        return;
    }
    if (!*part) part = "-";
    copy_field(b.text, sizeof b.text, part, std::strlen(part));
}

template <int N>
void add_entry(StyleTable<N> &table, const char *kind, const char *name, VectorMap &map,
               const char *profile)
{
    if (table.count >= N) return;   // the table is full: the rest of the list is not drawn
    StyleEntry &e = table.entry[table.count++];
    e = StyleEntry{};
    copy_field(e.name, sizeof e.name, name, std::strlen(name));
    char section[64];
    std::snprintf(section, sizeof section, "%s:%s", kind, e.name);
    char label[sizeof e.label];
    PROFILE_ReadString(section, "label", VectorStyleDefault(section, "label"), label, sizeof label,
                       profile);
    if (label[0]) std::strcpy(e.label, label);
    char scale[1024];
    PROFILE_ReadString(section, "scale", VectorStyleDefault(section, "scale"), scale, sizeof scale,
                       profile);
    if (Result<void> chosen = ChooseStyle(scale, map.scale, e); !chosen)
        map.damage += chosen.failure().message + "\n";
}

template <int N>
void read_list(StyleTable<N> &table, const char *kind, const char *key, size_t max_len,
               VectorMap &map, const char *profile)
{
    char list[1024];
    PROFILE_ReadString("order", key, VectorStyleDefault("order", key), list,
                       max_len + 1 < sizeof list ? max_len + 1 : sizeof list, profile);
    const char *p = list;
    while (*p) {
        size_t n = std::strcspn(p, ",");
        if (n) {
            char name[sizeof(StyleEntry::name)];
            copy_field(name, sizeof name, p, n);
            add_entry(table, kind, name, map, profile);
        }
        p += n;
        if (*p == ',') ++p;
    }
}

}  // namespace

void ParseStyle(const char *text, StyleEntry &entry)
{
    char parts[3][32] = {"-", "-", "-"};
    const char *p = text;
    for (int i = 0; i < 3 && p; ++i) {
        // The last part runs to the end of the text (read as one word).
        size_t n = i < 2 ? std::strcspn(p, ";") : std::strcspn(p, " \t");
        copy_field(parts[i], sizeof parts[i], p, n);
        p = p[n] == ';' ? p + n + 1 : nullptr;
    }
    parse_block(parts[0], 4, entry.line);
    parse_block(parts[1], 3, entry.fill);
    parse_block(parts[2], 4, entry.point);
}

Result<void> ChooseStyle(const char *scale_value, unsigned scale, StyleEntry &entry)
{
    const char *p = scale_value;
    while (*p) {
        while (*p == ' ' || *p == '\t') ++p;
        if (!*p) break;
        size_t n = std::strcspn(p, " \t");
        char item[1024];
        copy_field(item, sizeof item, p, n);
        p += n;
        unsigned threshold;
        if (item[0] == '-') {
            threshold = UINT_MAX;
        } else if (item[0] >= '0' && item[0] <= '9') {
            unsigned long long v = std::strtoull(item, nullptr, 10);
            threshold = v > UINT_MAX ? UINT_MAX : static_cast<unsigned>(v);
        } else {
            // A typing error in one entry must not end the program and lose the user's
            // unsaved work: the entry is left out of this drawing.
            entry.enabled = 0;
            return Fail(std::string("incorrect syntax: ") + item);
        }
        if (scale < threshold) {
            const char *colon = std::strchr(item, ':');
            const char *style = colon ? colon + 1 : "";
            if (std::strcmp(style, "X") == 0) return {};
            ParseStyle(style, entry);
            entry.enabled = 1;
            return {};
        }
    }
    return {};
}

void do_dataset(const char *name, VectorMap &map, const char *profile)
{
    add_entry(map.datasets, "dataset", name, map, profile);
}

void do_layer(const char *name, VectorMap &map, const char *profile)
{
    add_entry(map.layers, "layer", name, map, profile);
}

void do_feature(const char *name, VectorMap &map, const char *profile)
{
    add_entry(map.features, "feature", name, map, profile);
}

void ReadConfig(VectorMap &map, const char *profile)
{
    map.datasets.clear();
    map.layers.clear();
    map.features.clear();
    read_list(map.datasets, "dataset", "datasets", 255, map, profile);
    read_list(map.layers, "layer", "layers", 1023, map, profile);
    read_list(map.features, "feature", "features", 1023, map, profile);
}
