#include "raster/raster_image.h"

#include <algorithm>
#include <cstring>
#include <new>

RasterImage *raster_image_new(int width, int height, int colours)
{
    if (width < 0 || height < 0 || colours < 0)
        return nullptr;
    try {
        auto *img = new RasterImage;
        img->bytes_per_pixel = colours == 0 ? 3 : colours <= 256 ? 1 : 2;
        img->colours = colours;
        img->width = width;
        img->height = height;
        img->palette.assign(size_t(colours) * 3, 0);
        img->pixels.assign(size_t(width) * size_t(height) * size_t(img->bytes_per_pixel), 0);
        return img;
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}

void raster_image_release(RasterImage *image)
{
    if (image && --image->refs <= 0)
        delete image;
}

RasterImage *raster_to_grey(RasterImage *image, bool grey_visual, int entries)
{
    if (!image || !grey_visual)
        return image;
    // A grey colormap has at least black and white.
    const int levels = std::clamp(entries, 2, 256);
    RasterImage *grey = raster_image_new(image->width, image->height, levels);
    if (!grey)
        return image;
    for (int i = 0; i < levels; ++i) {
        const uint8_t v = uint8_t(255 * i / (levels - 1));
        grey->palette[size_t(i) * 3] = grey->palette[size_t(i) * 3 + 1] = grey->palette[size_t(i) * 3 + 2] = v;
    }
    grey->first_row = image->first_row;
    grey->end_row = image->end_row;

    // Luminance of each palette entry once, then one table lookup per pixel.
    std::vector<uint8_t> level_of(size_t(image->colours));
    auto level = [levels](unsigned r, unsigned g, unsigned b) {
        const unsigned y = ((11 * r + 16 * g + 5 * b) >> 5) & 0xFF;
        return uint8_t(y * unsigned(levels) / 256);
    };
    for (int i = 0; i < image->colours; ++i) {
        const uint8_t *c = &image->palette[size_t(i) * 3];
        level_of[size_t(i)] = level(c[0], c[1], c[2]);
    }
    const size_t n = size_t(image->width) * size_t(image->height);
    if (image->colours == 0) {
        for (size_t i = 0; i < n; ++i) {
            const uint8_t *c = &image->pixels[i * 3];
            grey->pixels[i] = level(c[0], c[1], c[2]);
        }
    } else {
        for (size_t i = 0; i < n; ++i) {
            const unsigned k = image->index(i);
            grey->pixels[i] = k < level_of.size() ? level_of[k] : 0;
        }
    }
    raster_image_release(image);
    return grey;
}

void raster_compact_palette(RasterImage &image)
{
    if (image.colours < 3 || image.compacted || image.bytes_per_pixel == 3)
        return;
    const size_t n = size_t(image.width) * size_t(image.height);
    std::vector<uint8_t> used(size_t(image.colours), 0);
    int distinct = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned k = image.index(i);
        if (k < used.size() && !used[k]) {
            used[k] = 1;
            if (++distinct == image.colours) {
                image.compacted = true;   // every entry in use: nothing to drop
                return;
            }
        }
    }
    std::vector<uint16_t> map(size_t(image.colours), 0);
    std::vector<uint8_t> palette;
    palette.reserve(size_t(distinct) * 3);
    int next = 0;
    for (int k = 0; k < image.colours; ++k)
        if (used[size_t(k)]) {
            map[size_t(k)] = uint16_t(next++);
            palette.insert(palette.end(), &image.palette[size_t(k) * 3], &image.palette[size_t(k) * 3 + 3]);
        }
    // Indices beyond the palette (a builder's fault) map to entry 0 rather than anywhere.
    auto remap = [&](unsigned k) -> unsigned { return k < map.size() ? map[k] : 0; };
    if (image.bytes_per_pixel == 1) {
        for (size_t i = 0; i < n; ++i)
            image.pixels[i] = uint8_t(remap(image.pixels[i]));
    } else if (distinct > 256) {
        for (size_t i = 0; i < n; ++i) {
            const uint16_t v = uint16_t(remap(image.index(i)));
            std::memcpy(&image.pixels[i * 2], &v, 2);
        }
    } else {
        // Rewritten as 1-byte indices from the start of the buffer: pixel i's byte lands at or
        // before where its 2-byte source was, so the pass reads nothing it has overwritten.
        for (size_t i = 0; i < n; ++i)
            image.pixels[i] = uint8_t(remap(image.index(i)));
        image.pixels.resize(n);
        image.pixels.shrink_to_fit();
        image.bytes_per_pixel = 1;
    }
    image.palette = std::move(palette);
    image.colours = distinct;
    image.compacted = true;
}
