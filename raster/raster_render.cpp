#include "raster/raster_render.h"

#include "raster/view_image.h"

#include "shell/app_state.h"
#include "shell/colour_cache.h"
#include "shell/per_display.h"
#include "profile/profile.h"
#include "profile/settings.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <utility>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

struct ColourCell {
    unsigned long pixel = 0;
    uint8_t red = 0, green = 0, blue = 0;   // top 8 bits of each component
};

struct ColourContext {
    Display *display = nullptr;
    Visual *visual = nullptr;
    int depth = 0;
    bool grey = false;
    bool indirect = false;
    bool read_only = false;
    int entries = 0;
    Colormap colormap = None;
    std::map<uint32_t, ColourCell *> by_colour;   // key: 0xRRGGBB of the 8-bit components
    std::vector<std::unique_ptr<ColourCell>> cells;      // colours allocated, as obtained
    int red_shift = 0, green_shift = 0, blue_shift = 0;
    unsigned long red_size = 0, green_size = 0, blue_size = 0;
    ColourCell *last_hit = nullptr;
    unsigned short last_r = 0, last_g = 0, last_b = 0;
};

namespace {

// One context per display and visual for the whole run: a new one per drawing would create
// (and never free) a colormap every time. Gone with its display.
using Contexts = PerDisplay<ColourContext>;
Contexts::List &contexts() { return Contexts::entries(); }

uint32_t key_of(unsigned r8, unsigned g8, unsigned b8) { return (r8 << 16) | (g8 << 8) | b8; }

void mask_shift_size(unsigned long mask, int *shift, unsigned long *size)
{
    int s = 0;
    while (mask && !(mask & 1)) { mask >>= 1; ++s; }
    int bits = 0;
    while (mask & 1) { mask >>= 1; ++bits; }
    *shift = s;
    *size = 1UL << bits;
}

ColourCell *new_cell(std::vector<std::unique_ptr<ColourCell>> &list, unsigned long pixel,
                     unsigned r8, unsigned g8, unsigned b8)
{
    auto owned = std::make_unique<ColourCell>();
    owned->pixel = pixel;
    owned->red = static_cast<uint8_t>(r8);
    owned->green = static_cast<uint8_t>(g8);
    owned->blue = static_cast<uint8_t>(b8);
    list.push_back(std::move(owned));
    return list.back().get();
}

unsigned long colour_context_allocate(ColourContext *ctx, XColor *colour)
{
    const unsigned r8 = colour->red >> 8, g8 = colour->green >> 8, b8 = colour->blue >> 8;
    XColor c = *colour;
    c.flags = DoRed | DoGreen | DoBlue;
    alloc_nearest_colour(ctx->display, ctx->colormap, &c);
    ColourCell *cell = new_cell(ctx->cells, c.pixel, r8, g8, b8);
    ctx->by_colour[key_of(r8, g8, b8)] = cell;
    ctx->last_hit = cell;
    return cell->pixel;
}

Widget shell_of(Widget w)
{
    while (w && !XtIsShell(w)) w = XtParent(w);
    return w;
}

// Pixel stores into the XImage, chosen once per drawing: a pixel table already in the
// image's byte order, so each pixel of a row is one plain store of its size.
bool host_msb_first()
{
    const uint16_t probe = 1;
    unsigned char first = 0;
    std::memcpy(&first, &probe, 1);
    return first == 0;
}

template <typename T> T in_image_order(unsigned long pixel, bool swap)
{
    T v = static_cast<T>(pixel);
    if (swap && sizeof(T) > 1) {
        T out = 0;
        for (size_t k = 0; k < sizeof(T); ++k) out = static_cast<T>((out << 8) | ((v >> (8 * k)) & 0xFF));
        v = out;
    }
    return v;
}

// Pixels of row `src` (every step-th index from first_col) through `table`.
template <typename T, typename Index>
void table_row(char *row, const Index *src, int first_col, int step, int cols, const T *table)
{
    T *out = reinterpret_cast<T *>(row);
    const Index *p = src + first_col;
    if (step == 1) {
        for (int c = 0; c < cols; ++c) out[c] = table[p[c]];
    } else {
        for (int c = 0; c < cols; ++c, p += step) out[c] = table[*p];
    }
}

// A 1-byte palette image's rows: one table entry per possible index (indices beyond the
// palette show pixel 0), built from `pixel_of` for the indices the palette has.
template <typename T, typename PixelOf>
void palette_rows(XImage *xi, const RasterImage &image, int first_col, int step, int cols,
                  bool swap, PixelOf pixel_of)
{
    T table[256];
    for (unsigned i = 0; i < 256; ++i)
        table[i] = in_image_order<T>(i < unsigned(image.colours) ? pixel_of(i) : 0, swap);
    for (int y = 0; y < image.height; ++y)
        table_row(xi->data + size_t(y) * xi->bytes_per_line, &image.pixels[size_t(y) * image.width],
                  first_col, step, cols, table);
}

// An RGB image's rows on a TrueColor visual: each component through its own table.
template <typename T>
void rgb_rows(XImage *xi, const RasterImage &image, int first_col, int step, int cols,
              const T (&tables)[3][256])
{
    for (int y = 0; y < image.height; ++y) {
        T *out = reinterpret_cast<T *>(xi->data + size_t(y) * xi->bytes_per_line);
        const uint8_t *p = &image.pixels[(size_t(y) * image.width + first_col) * 3];
        const size_t stride = size_t(step) * 3;
        for (int c = 0; c < cols; ++c, p += stride)
            out[c] = tables[0][p[0]] | tables[1][p[1]] | tables[2][p[2]];
    }
}

}  // namespace

ColourContext *colour_context_new(Widget shell)
{
    Display *dpy = XtDisplay(shell);
    Screen *scr = XtScreen(shell);
    Visual *visual = nullptr;
    int depth = 0;
    XtVaGetValues(shell, XtNvisual, &visual, XtNdepth, &depth, nullptr);
    if (!visual) visual = DefaultVisualOfScreen(scr);
    if (!depth) depth = DefaultDepthOfScreen(scr);

    for (const auto &c : contexts())
        if (c->display == dpy && c->visual == visual && c->depth == depth)
            return c.get();

    auto ctx = std::make_unique<ColourContext>();
    ctx->display = dpy;
    ctx->visual = visual;
    ctx->depth = depth;
    int cls = visual->c_class;
    ctx->grey = cls == StaticGray || cls == GrayScale;
    ctx->indirect = cls != TrueColor;
    ctx->entries = visual->map_entries;
    ctx->read_only = cls == StaticGray || cls == StaticColor || cls == TrueColor;
    Window root = RootWindowOfScreen(scr);

    if (ctx->read_only) {
        ctx->colormap = XCreateColormap(dpy, root, visual, AllocNone);
        if (cls == TrueColor) {
            mask_shift_size(visual->red_mask, &ctx->red_shift, &ctx->red_size);
            mask_shift_size(visual->green_mask, &ctx->green_shift, &ctx->green_size);
            mask_shift_size(visual->blue_mask, &ctx->blue_shift, &ctx->blue_size);
        }
    } else {
        // Writable visual: colours are allocated in the colormap the map window shows. A
        // private colormap would show only once installed, which nothing does for a
        // window inside the shell, and every other colour of the window would change then.
        XtVaGetValues(shell, XtNcolormap, &ctx->colormap, nullptr);
        if (ctx->colormap == None) ctx->colormap = DefaultColormapOfScreen(scr);
    }
    // The context's own colormap is known to the colour cache with its visual.
    colour_cache_for(dpy, ctx->colormap, visual);
    return &Contexts::Add(std::move(ctx));
}

unsigned long colour_context_pixel(ColourContext *ctx, XColor *colour)
{
    if (!ctx->indirect) {
        return (((colour->red * ctx->red_size) >> 16) << ctx->red_shift) |
               (((colour->green * ctx->green_size) >> 16) << ctx->green_shift) |
               (((colour->blue * ctx->blue_size) >> 16) << ctx->blue_shift);
    }
    if (ctx->last_hit && colour->red == ctx->last_r && colour->green == ctx->last_g &&
        colour->blue == ctx->last_b)
        return ctx->last_hit->pixel;
    ctx->last_r = colour->red;
    ctx->last_g = colour->green;
    ctx->last_b = colour->blue;
    auto found = ctx->by_colour.find(key_of(colour->red >> 8, colour->green >> 8, colour->blue >> 8));
    if (found != ctx->by_colour.end()) {
        ctx->last_hit = found->second;
        return found->second->pixel;
    }
    return colour_context_allocate(ctx, colour);
}

bool colour_context_grey(const ColourContext *ctx) { return ctx->grey; }
bool colour_context_truecolor(const ColourContext *ctx) { return !ctx->indirect; }
int colour_context_entries(const ColourContext *ctx) { return ctx->entries; }

bool raster_nicecol()
{
    return ReadSettingBool(settings::kNicecol, app.profile_path.c_str());
}

bool raster_render(RasterImagePtr image, Widget w, Pixmap pixmap, int first_col, int step,
                   int max_cols)
{
    if (!image) return false;
    if (step < 1) step = 1;
    Display *dpy = XtDisplay(w);
    ColourContext *ctx = colour_context_new(shell_of(w));

    int available = image->width > first_col ? (image->width - first_col + step - 1) / step : 0;
    int cols = std::min(available, std::max(max_cols, 0));
    int rows = image->height;
    if (cols <= 0 || rows <= 0) {
        return true;
    }
    XImage *xi = view_image_take(dpy, ctx->visual, ctx->depth, cols, rows);
    if (!xi) {
        return false;
    }

    if (raster_nicecol()) {
        if (ctx->entries < image->colours || (image->colours == 0 && ctx->indirect))
            image = raster_to_grey(std::move(image), ctx->grey, ctx->entries);
        // Compaction saves colormap cells; a TrueColor visual has none to save.
        if (image->colours > 0 && ctx->indirect)
            raster_compact_palette(image.get());
    }
    // The window shows the screen's default colormap, not the context's private one, so on a
    // colormap visual RGB pixels go through a palette allocated there like any chart's.
    if (image->colours == 0 && ctx->indirect)
        image = raster_rgb_to_palette(std::move(image), std::min(ctx->entries, 256));

    const bool swap = (xi->byte_order == MSBFirst) != host_msb_first();
    const int bpp = xi->bits_per_pixel;
    if (image->colours > 0) {
        // One allocation per palette entry, through the display's colour cache, so a colour
        // costs a request once per run (none on TrueColor). A palette of more than 256
        // entries (16-bit images) is allocated as its entries turn up: most of its 65536
        // colours are unused.
        Colormap cmap = DefaultColormapOfScreen(XtScreen(w));
        ColourCache &cache = colour_cache_for(dpy, cmap);
        auto allocate = [&](unsigned i) -> unsigned long {
            const uint8_t *c = &image->palette[static_cast<size_t>(i) * 3];
            XColor req{};
            req.red = static_cast<unsigned short>(c[0] << 8);
            req.green = static_cast<unsigned short>(c[1] << 8);
            req.blue = static_cast<unsigned short>(c[2] << 8);
            req.flags = DoRed | DoGreen | DoBlue;
            colour_cache_alloc(cache, &req);
            return req.pixel;
        };
        if (image->bytes_per_pixel == 1 && (bpp == 8 || bpp == 16 || bpp == 32)) {
            if (bpp == 8) palette_rows<uint8_t>(xi, *image, first_col, step, cols, swap, allocate);
            else if (bpp == 16) palette_rows<uint16_t>(xi, *image, first_col, step, cols, swap, allocate);
            else palette_rows<uint32_t>(xi, *image, first_col, step, cols, swap, allocate);
        } else {
            std::vector<unsigned long> lut(static_cast<size_t>(image->colours));
            std::vector<uint8_t> have(lut.size(), 0);
            for (int y = 0; y < rows; ++y)
                for (int c = 0; c < cols; ++c) {
                    const unsigned i = raster_index(*image, first_col + c * step, y);
                    unsigned long pixel = 0;
                    if (i < lut.size()) {
                        if (!have[i]) { lut[i] = allocate(i); have[i] = 1; }
                        pixel = lut[i];
                    }
                    XPutPixel(xi, c, y, pixel);
                }
        }
    } else {
        // TrueColor: the pixel of each component level, worked out once per drawing.
        auto component = [&](int k, unsigned v8) {
            XColor req{};
            (k == 0 ? req.red : k == 1 ? req.green : req.blue) = static_cast<unsigned short>(v8 << 8);
            // The other components at 0 contribute no bits.
            return colour_context_pixel(ctx, &req);
        };
        if (bpp == 16 || bpp == 32) {
            if (bpp == 16) {
                uint16_t tables[3][256];
                for (int k = 0; k < 3; ++k)
                    for (unsigned v = 0; v < 256; ++v) tables[k][v] = in_image_order<uint16_t>(component(k, v), swap);
                rgb_rows(xi, *image, first_col, step, cols, tables);
            } else {
                uint32_t tables[3][256];
                for (int k = 0; k < 3; ++k)
                    for (unsigned v = 0; v < 256; ++v) tables[k][v] = in_image_order<uint32_t>(component(k, v), swap);
                rgb_rows(xi, *image, first_col, step, cols, tables);
            }
        } else {
            for (int y = 0; y < rows; ++y) {
                const uint8_t *src = &image->pixels[static_cast<size_t>(y) * image->width * 3];
                for (int c = 0; c < cols; ++c) {
                    const uint8_t *p = src + static_cast<size_t>(first_col + c * step) * 3;
                    XColor req{};
                    req.red = static_cast<unsigned short>(p[0] << 8);
                    req.green = static_cast<unsigned short>(p[1] << 8);
                    req.blue = static_cast<unsigned short>(p[2] << 8);
                    XPutPixel(xi, c, y, colour_context_pixel(ctx, &req));
                }
            }
        }
    }

    view_image_put(dpy, pixmap, xi);
    return true;
}
