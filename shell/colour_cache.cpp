#include "shell/colour_cache.h"

#include "resources/builtin_images.h"
#include "shell/colour_names.h"
#include "shell/lifecycle.h"
#include "shell/per_display.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct ColourCache {
    Display *display = nullptr;
    Colormap colormap = None;
    Visual *visual = nullptr;
    bool computed = false;
    // TrueColor: per component, the pixel bits and the value obtained for each of the
    // server's significant levels (the top bits_per_rgb bits of a 16-bit component).
    int level_shift = 8;
    std::vector<unsigned long> pixel_bits[3];
    std::vector<unsigned short> obtained[3];
    // and each level's value by its index in the pixel (what the server's colormap holds).
    unsigned long mask[3] = {0, 0, 0};
    int mask_shift[3] = {0, 0, 0};
    std::vector<unsigned short> level_value[3];
    std::unordered_map<uint64_t, XColor> by_rgb;
    struct Named {
        bool known;
        XColor exact, screen;
    };
    std::unordered_map<std::string, Named> by_name;
    // A full colormap: its cells as read once, and the cells another client keeps writable.
    std::vector<XColor> cells;
    std::vector<bool> refused;
    unsigned long requests = 0;
};

namespace {

// One cache per display and colormap, gone with its display.
using Caches = PerDisplay<ColourCache>;
Caches::List &caches() { return Caches::entries(); }

uint64_t key_of(const XColor &c)
{
    return (uint64_t(c.red) << 32) | (uint64_t(c.green) << 16) | uint64_t(c.blue);
}

// The server's TrueColor allocation: a component keeps its top bits_per_rgb bits, scaled to
// 16 bits, and takes the nearest of the colormap's levels (the first of two equally near);
// each level is itself a value of bits_per_rgb significance.
void fill_component(ColourCache &c, int k, unsigned long mask)
{
    int shift = 0;
    while (mask && !(mask & 1)) { mask >>= 1; ++shift; }
    unsigned long levels = mask + 1;
    if (levels < 2) levels = 2;
    const int bits = std::clamp(c.visual->bits_per_rgb, 1, 16);
    const long top = (1L << bits) - 1;
    std::vector<long> level_value(levels);
    for (unsigned long i = 0; i < levels; ++i)
        level_value[i] = ((long(i * 65535 / (levels - 1)) >> (16 - bits)) * 65535) / top;
    c.mask[k] = mask << shift;
    c.mask_shift[k] = shift;
    c.level_value[k].assign(level_value.begin(), level_value.end());
    c.pixel_bits[k].resize(size_t(top) + 1);
    c.obtained[k].resize(size_t(top) + 1);
    for (long j = 0; j <= top; ++j) {
        const long want = j * 65535 / top;
        // Levels rise with the index: the nearest is where the distance stops falling.
        unsigned long best = 0;
        for (unsigned long i = 1; i < levels; ++i) {
            if (std::labs(level_value[i] - want) < std::labs(level_value[best] - want)) best = i;
            else if (level_value[i] > want) break;
        }
        c.pixel_bits[k][size_t(j)] = best << shift;
        c.obtained[k][size_t(j)] = static_cast<unsigned short>(level_value[best]);
    }
}

ColourCache *make_cache(Display *display, Colormap colormap, Visual *visual)
{
    auto c = std::make_unique<ColourCache>();
    c->display = display;
    c->colormap = colormap;
    c->visual = visual;
    if (visual && visual->c_class == TrueColor) {
        c->computed = true;
        c->level_shift = 16 - std::clamp(visual->bits_per_rgb, 1, 16);
        fill_component(*c, 0, visual->red_mask);
        fill_component(*c, 1, visual->green_mask);
        fill_component(*c, 2, visual->blue_mask);
    }
    return &Caches::Add(std::move(c));
}

Visual *default_visual_of(Display *display, Colormap colormap)
{
    for (int s = 0; s < ScreenCount(display); ++s)
        if (DefaultColormap(display, s) == colormap) return DefaultVisual(display, s);
    return nullptr;
}

// Colour distance of the shell's nearest-colour search: 3 x (|dR| + |dG| + |dB|) + |dSum|.
long distance(const XColor &c, const XColor &want)
{
    const long r = want.red, g = want.green, b = want.blue;
    return 3 * (labs(long(c.red) - r) + labs(long(c.green) - g) + labs(long(c.blue) - b)) +
           labs((long(c.red) + c.green + c.blue) - (r + g + b));
}

// The colormap is full: the nearest of its cells that can still be shared.
bool alloc_nearest(ColourCache &c, XColor *colour)
{
    if (c.cells.empty()) {
        const int depth = c.visual ? 0 : DefaultDepth(c.display, DefaultScreen(c.display));
        int n = c.visual ? c.visual->map_entries : (depth >= 16 ? 65536 : 1 << depth);
        n = std::clamp(n, 1, 65536);   // beyond 16 bits a full query is pointless
        c.cells.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            c.cells[size_t(i)].pixel = static_cast<unsigned long>(i);
            c.cells[size_t(i)].flags = DoRed | DoGreen | DoBlue;
        }
        XQueryColors(c.display, c.colormap, c.cells.data(), n);
        ++c.requests;
        c.refused.assign(size_t(n), false);
    }
    std::vector<bool> tried = c.refused;
    for (;;) {
        long best = -1;
        size_t best_i = 0;
        for (size_t i = 0; i < c.cells.size(); ++i) {
            if (tried[i]) continue;
            const long d = distance(c.cells[i], *colour);
            if (best < 0 || d < best) { best = d; best_i = i; }
        }
        if (best < 0) return false;
        tried[best_i] = true;
        XColor attempt = c.cells[best_i];
        attempt.flags = DoRed | DoGreen | DoBlue;
        ++c.requests;
        if (XAllocColor(c.display, c.colormap, &attempt)) {
            colour->pixel = attempt.pixel;
            colour->red = attempt.red;
            colour->green = attempt.green;
            colour->blue = attempt.blue;
            return true;
        }
        c.refused[best_i] = true;   // a writable cell of another client stays so
    }
}

}  // namespace

ColourCache &colour_cache_for(Display *display, Colormap colormap, Visual *visual)
{
    for (const auto &c : caches())
        if (c->display == display && c->colormap == colormap) return *c;
    if (!visual) visual = default_visual_of(display, colormap);
    return *make_cache(display, colormap, visual);
}

bool colour_cache_alloc(ColourCache &c, XColor *colour)
{
    if (c.computed) {
        const unsigned r = colour->red >> c.level_shift, g = colour->green >> c.level_shift,
                       b = colour->blue >> c.level_shift;
        colour->pixel = c.pixel_bits[0][r] | c.pixel_bits[1][g] | c.pixel_bits[2][b];
        colour->red = c.obtained[0][r];
        colour->green = c.obtained[1][g];
        colour->blue = c.obtained[2][b];
        return true;
    }
    const uint64_t key = key_of(*colour);
    if (auto it = c.by_rgb.find(key); it != c.by_rgb.end()) {
        colour->pixel = it->second.pixel;
        colour->red = it->second.red;
        colour->green = it->second.green;
        colour->blue = it->second.blue;
        return true;
    }
    XColor got = *colour;
    got.flags = DoRed | DoGreen | DoBlue;
    bool ok = false;
    if (c.cells.empty()) {   // no refusal seen yet: the colormap may still have room
        ++c.requests;
        ok = XAllocColor(c.display, c.colormap, &got) != 0;
    }
    if (!ok) ok = alloc_nearest(c, &got);
    if (!ok) return false;
    c.by_rgb.emplace(key, got);
    colour->pixel = got.pixel;
    colour->red = got.red;
    colour->green = got.green;
    colour->blue = got.blue;
    return true;
}

ColourCache *colour_cache_computed_for(Display *display, Colormap colormap)
{
    for (const auto &c : caches())
        if (c->display == display && c->colormap == colormap) return c->computed ? c.get() : nullptr;
    Visual *visual = default_visual_of(display, colormap);
    if (!visual) return nullptr;   // not a colormap known here: its visual is not
    ColourCache *c = make_cache(display, colormap, visual);
    return c->computed ? c : nullptr;
}

bool colour_cache_query(const ColourCache &c, XColor *colour)
{
    if (!c.computed || (colour->pixel & ~(c.mask[0] | c.mask[1] | c.mask[2]))) return false;
    unsigned short *out[3] = {&colour->red, &colour->green, &colour->blue};
    for (int k = 0; k < 3; ++k) {
        const size_t i = (colour->pixel & c.mask[k]) >> c.mask_shift[k];
        if (i >= c.level_value[k].size()) return false;
        *out[k] = c.level_value[k][i];
    }
    colour->flags = DoRed | DoGreen | DoBlue;
    return true;
}

int colour_cache_significant_bits(const ColourCache &c)
{
    return std::clamp(c.visual ? c.visual->bits_per_rgb : 16, 1, 16);
}

void colour_cache_resolve(const ColourCache &c, XColor *colour)
{
    const int bits = colour_cache_significant_bits(c);
    const long top = (1L << bits) - 1;
    for (unsigned short *v : {&colour->red, &colour->green, &colour->blue})
        *v = static_cast<unsigned short>(((long(*v) >> (16 - bits)) * 65535) / top);
    colour->flags = DoRed | DoGreen | DoBlue;
}

bool colour_cache_lookup(ColourCache &c, const char *name, XColor *exact, XColor *screen)
{
    auto it = c.by_name.find(name);
    if (it == c.by_name.end()) {
        ColourCache::Named n{};
        // A colour given in hexadecimal is parsed here, without the server.
        if (name[0] == '#') {
            n.known = XParseColor(c.display, c.colormap, name, &n.exact) != 0;
            n.screen = n.exact;
        } else {
            // On a computed visual a name of the installed database is answered without the
            // server (see colour_requests.cpp).
            ColourRgb local{};
            if (!(c.computed && LookupColourName(name, local))) ++c.requests;
            n.known = XLookupColor(c.display, c.colormap, name, &n.exact, &n.screen) != 0;
        }
        it = c.by_name.emplace(name, n).first;
    }
    if (!it->second.known) return false;
    *exact = it->second.exact;
    *screen = it->second.screen;
    return true;
}

bool colour_cache_computed(const ColourCache &c) { return c.computed; }

unsigned long colour_cache_requests(const ColourCache &c) { return c.requests; }

int colour_cache_xpm_alloc(Display *display, Colormap colormap, char *name, XColor *colour,
                           void *)
{
    if (name && !XParseColor(display, colormap, name, colour)) return -1;
    return colour_cache_alloc(colour_cache_for(display, colormap), colour) ? 1 : 0;
}

// The cache keeps every colour for the rest of the run, so an image never frees its own.
int colour_cache_xpm_free(Display *, Colormap, unsigned long *, int, void *) { return 0; }

ZARN_REGISTRATION(colour_cache_registration)
{
    SetImageColourAllocator(colour_cache_xpm_alloc, colour_cache_xpm_free);
}
