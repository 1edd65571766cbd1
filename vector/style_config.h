// Vector map styles: which datasets, layers and features are drawn, in which order, and with
// which pens at the current map scale. Read from the profile before every drawing.
#pragma once
#include "base/result.h"
#include "canvas/canvas.h"

#include <cstddef>
#include <cstdint>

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
// the first item whose threshold lies above it decides. A threshold that is no number leaves
// the entry not enabled and fails with "incorrect syntax: ITEM" (the drawing notes it as
// damage).
Result<void> ChooseStyle(const char *scale_value, unsigned scale, StyleEntry &entry);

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
