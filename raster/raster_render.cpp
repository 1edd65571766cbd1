#include "raster/raster_render.h"

#include "shell/app_state.h"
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
    std::vector<std::unique_ptr<ColourCell>> stand_ins;  // colours given a nearest cell's pixel
    bool full = false;                                   // the colormap refused a colour
    int red_shift = 0, green_shift = 0, blue_shift = 0;
    unsigned long red_size = 0, green_size = 0, blue_size = 0;
    ColourCell *last_hit = nullptr;
    unsigned short last_r = 0, last_g = 0, last_b = 0;
};

// From Xlib's extension interface (Xlibint.h, whose macros are best kept out of C++).
extern "C" int (*XESetCloseDisplay(Display *, int, int (*)(Display *, XExtCodes *)))(Display *,
                                                                                    XExtCodes *);

namespace {

// One context per display and visual for the whole run: a new one per drawing would create
// (and never free) a colormap every time.
std::vector<std::unique_ptr<ColourContext>> &contexts()
{
    static std::vector<std::unique_ptr<ColourContext>> list;
    return list;
}

// A closed display's contexts go with it: a later display may reuse its address.
int forget_display(Display *display, XExtCodes *)
{
    auto &list = contexts();
    list.erase(std::remove_if(list.begin(), list.end(),
                              [display](const auto &c) { return c->display == display; }),
               list.end());
    return 0;
}

void watch_display_close(Display *display)
{
    for (const auto &c : contexts())
        if (c->display == display) return;   // already watched
    if (XExtCodes *codes = XAddExtension(display))
        XESetCloseDisplay(display, codes->extension, forget_display);
}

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

// The cell of `cells` nearest to (r8, g8, b8) by squared distance (the first minimum wins).
const ColourCell *nearest_cell(const ColourContext *ctx, unsigned r8, unsigned g8, unsigned b8)
{
    long best = -1;
    const ColourCell *nearest = nullptr;
    for (const auto &c : ctx->cells) {
        long dr = long(c->red) - long(r8), dg = long(c->green) - long(g8), db = long(c->blue) - long(b8);
        long d = dr * dr + dg * dg + db * db;
        if (best < 0 || d < best) { best = d; nearest = c.get(); }
    }
    return nearest;
}

unsigned long colour_context_allocate(ColourContext *ctx, XColor *colour)
{
    const unsigned r8 = colour->red >> 8, g8 = colour->green >> 8, b8 = colour->blue >> 8;
    const uint32_t key = key_of(r8, g8, b8);
    ColourCell *cell = nullptr;
    XColor c = *colour;
    c.flags = DoRed | DoGreen | DoBlue;
    if (ctx->read_only) {
        alloc_nearest_colour(ctx->display, ctx->colormap, &c);
        cell = new_cell(ctx->cells, c.pixel, r8, g8, b8);
    } else if (!ctx->full && XAllocColor(ctx->display, ctx->colormap, &c)) {
        // Kept with the colour obtained, which the nearest-cell search compares against.
        cell = new_cell(ctx->cells, c.pixel, c.red >> 8, c.green >> 8, c.blue >> 8);
    } else {
        // Full: from now on new colours take the nearest colour already held, without a
        // round trip to the server per colour; the choice is remembered for the colour.
        ctx->full = true;
        if (const ColourCell *near = nearest_cell(ctx, r8, g8, b8)) {
            cell = new_cell(ctx->stand_ins, near->pixel, r8, g8, b8);
        } else {
            alloc_nearest_colour(ctx->display, ctx->colormap, &c);
            cell = new_cell(ctx->cells, c.pixel, c.red >> 8, c.green >> 8, c.blue >> 8);
        }
    }
    ctx->by_colour[key] = cell;
    ctx->last_hit = cell;
    return cell->pixel;
}

Widget shell_of(Widget w)
{
    while (w && !XtIsShell(w)) w = XtParent(w);
    return w;
}

// Pixel store into the XImage: direct for the common pixel sizes, XPutPixel otherwise.
struct PixelWriter {
    XImage *xi;
    bool msb;
    void put(int x, int y, unsigned long pixel) const
    {
        char *row = xi->data + static_cast<size_t>(y) * xi->bytes_per_line;
        switch (xi->bits_per_pixel) {
        case 8:
            row[x] = static_cast<char>(pixel);
            return;
        case 16: {
            auto *p = reinterpret_cast<unsigned char *>(row + 2 * static_cast<ptrdiff_t>(x));
            if (msb) { p[0] = static_cast<unsigned char>(pixel >> 8); p[1] = static_cast<unsigned char>(pixel); }
            else { p[0] = static_cast<unsigned char>(pixel); p[1] = static_cast<unsigned char>(pixel >> 8); }
            return;
        }
        case 32: {
            auto *p = reinterpret_cast<unsigned char *>(row + 4 * static_cast<ptrdiff_t>(x));
            if (msb) {
                p[0] = static_cast<unsigned char>(pixel >> 24); p[1] = static_cast<unsigned char>(pixel >> 16);
                p[2] = static_cast<unsigned char>(pixel >> 8); p[3] = static_cast<unsigned char>(pixel);
            } else {
                p[0] = static_cast<unsigned char>(pixel); p[1] = static_cast<unsigned char>(pixel >> 8);
                p[2] = static_cast<unsigned char>(pixel >> 16); p[3] = static_cast<unsigned char>(pixel >> 24);
            }
            return;
        }
        default:
            XPutPixel(xi, x, y, pixel);
        }
    }
};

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

    watch_display_close(dpy);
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
    contexts().push_back(std::move(ctx));
    return contexts().back().get();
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
    int pad = ctx->depth <= 8 ? 8 : ctx->depth <= 16 ? 16 : 32;
    XImage *xi = XCreateImage(dpy, ctx->visual, static_cast<unsigned>(ctx->depth), ZPixmap, 0,
                              nullptr, static_cast<unsigned>(cols), static_cast<unsigned>(rows),
                              pad, 0);
    if (!xi) {
        return false;
    }
    xi->data = static_cast<char *>(std::malloc(static_cast<size_t>(xi->bytes_per_line) * rows));
    if (!xi->data) {
        XDestroyImage(xi);
        return false;
    }

    if (raster_nicecol()) {
        if (ctx->entries < image->colours || (image->colours == 0 && ctx->indirect))
            image = raster_to_grey(std::move(image), ctx->grey, ctx->entries);
        if (image->colours > 0)
            raster_compact_palette(image.get());
    }
    // The window shows the screen's default colormap, not the context's private one, so on a
    // colormap visual RGB pixels go through a palette allocated there like any chart's.
    if (image->colours == 0 && ctx->indirect)
        image = raster_rgb_to_palette(std::move(image), std::min(ctx->entries, 256));

    PixelWriter out{xi, xi->byte_order == MSBFirst};
    if (image->colours > 0) {
        // One allocation per palette entry, never per pixel. A palette of more than 256
        // entries (16-bit images) is allocated as its entries turn up: most of its 65536
        // colours are unused, and each allocation is a round trip to the server.
        Screen *scr = XtScreen(w);
        Colormap cmap = DefaultColormapOfScreen(scr);
        std::vector<unsigned long> lut(static_cast<size_t>(image->colours));
        std::vector<uint8_t> have(lut.size(), 0);
        auto pixel_of = [&](unsigned i) -> unsigned long {
            if (i >= lut.size()) return 0;
            if (!have[i]) {
                const uint8_t *c = &image->palette[static_cast<size_t>(i) * 3];
                XColor req{};
                req.red = static_cast<unsigned short>(c[0] << 8);
                req.green = static_cast<unsigned short>(c[1] << 8);
                req.blue = static_cast<unsigned short>(c[2] << 8);
                req.flags = DoRed | DoGreen | DoBlue;
                alloc_nearest_colour(dpy, cmap, &req);
                lut[i] = req.pixel;
                have[i] = 1;
            }
            return lut[i];
        };
        if (image->bytes_per_pixel == 1)
            for (unsigned i = 0; i < lut.size(); ++i) pixel_of(i);
        for (int y = 0; y < rows; ++y) {
            if (image->bytes_per_pixel == 1) {
                const uint8_t *src = &image->pixels[static_cast<size_t>(y) * image->width];
                for (int c = 0; c < cols; ++c) {
                    unsigned idx = src[first_col + c * step];
                    out.put(c, y, idx < lut.size() ? lut[idx] : 0);
                }
            } else {
                for (int c = 0; c < cols; ++c)
                    out.put(c, y, pixel_of(raster_index(*image, first_col + c * step, y)));
            }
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
                out.put(c, y, colour_context_pixel(ctx, &req));
            }
        }
    }

    GC gc = XCreateGC(dpy, pixmap, 0, nullptr);
    XPutImage(dpy, pixmap, gc, xi, 0, 0, 0, 0, static_cast<unsigned>(cols), static_cast<unsigned>(rows));
    XFreeGC(dpy, gc);
    XDestroyImage(xi);
    return true;
}
