// Vector map styles: which datasets, layers and features are drawn, in which order, and with
// which pens at the current map scale. Read from the profile before every drawing.
#pragma once
#include <cstddef>
#include <cstdint>

// One part of a style: a pen (line, point) or a fill colour. `gc` is the handle the output
// made for it at this drawing (MakeStyleGC); 0 means the part draws nothing.
struct StyleBlock {
    int16_t red = 0, green = 0, blue = 0, width = 0;
    char text[10] = "";   // the part's word when it is not numeric ("-": none); empty: numeric
    uintptr_t gc = 0;
};

struct StyleEntry {
    char name[30] = "";
    char label[22] = "";
    int enabled = 0;
    StyleBlock line, fill, point;
};

template <int N>
struct StyleTable {
    static constexpr int capacity = N;
    StyleEntry entry[N];
    int count = 0;
    void clear()
    {
        for (auto &e : entry) e = StyleEntry{};
        count = 0;
    }
};

struct VectorMap;

// Fills the three blocks of `entry` from one "line;fill;point" style text.
void ParseStyle(const char *text, StyleEntry &entry);

// Chooses the style of an entry from a "scale" value for the scale denominator `scale`:
// the first item whose threshold lies above it decides. A threshold that is no number is
// reported on standard error and leaves the entry not enabled. Returns false on that error.
bool ChooseStyle(const char *scale_value, unsigned scale, StyleEntry &entry);

// One entry each, read from section "dataset:NAME", "layer:NAME" or "feature:NAME" of the
// profile at `profile`; an entry beyond the table's capacity is left out.
void do_dataset(const char *name, VectorMap &map, const char *profile);
void do_layer(const char *name, VectorMap &map, const char *profile);
void do_feature(const char *name, VectorMap &map, const char *profile);

// Reads the three order keys and every entry they list, into the cleared tables of `map`.
void ReadConfig(VectorMap &map, const char *profile);

// The built-in value of a vector style key when the profile has none: the order lists, and
// the label and scale of the entries the default world map uses.
const char *VectorStyleDefault(const char *section, const char *key);
