#include "raster/raster_image.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

RasterImagePtr raster_image_new(int width, int height, int colours)
{
    if (width < 0 || height < 0 || colours < 0)
        return nullptr;
    RasterImagePtr img(new (std::nothrow) RasterImage);
    if (!img)
        return nullptr;
    img->bytes_per_pixel = colours == 0 ? 3 : colours <= 256 ? 1 : 2;
    img->colours = colours;
    img->width = width;
    img->height = height;
    try {
        img->palette.assign(static_cast<size_t>(colours) * 3, 0);
        img->pixels.assign(static_cast<size_t>(width) * height * img->bytes_per_pixel, 0);
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
    return img;
}

RasterImagePtr raster_to_grey(RasterImagePtr image, bool grey_visual, int entries)
{
    if (!grey_visual || !image)
        return image;
    int levels = std::clamp(entries, 2, 256);
    RasterImagePtr grey = raster_image_new(image->width, image->height, levels);
    if (!grey)
        return image;
    grey->first_row = image->first_row;
    grey->end_row = image->end_row;
    for (int i = 0; i < levels; ++i) {
        uint8_t g = static_cast<uint8_t>(255 * i / (levels - 1));
        std::memset(&grey->palette[static_cast<size_t>(i) * 3], g, 3);
    }
    // Luminance of each palette colour (or RGB pixel) folded into the level count.
    auto level_of = [levels](unsigned r, unsigned g, unsigned b) {
        unsigned y = ((11 * r + 16 * g + 5 * b) >> 5) & 0xff;
        return static_cast<uint8_t>(y * levels / 256);
    };
    size_t n = static_cast<size_t>(image->width) * image->height;
    if (image->colours > 0) {
        std::vector<uint8_t> lut(static_cast<size_t>(image->colours));
        for (int i = 0; i < image->colours; ++i) {
            const uint8_t *c = &image->palette[static_cast<size_t>(i) * 3];
            lut[static_cast<size_t>(i)] = level_of(c[0], c[1], c[2]);
        }
        for (size_t p = 0; p < n; ++p) {
            unsigned idx;
            if (image->bytes_per_pixel == 1) {
                idx = image->pixels[p];
            } else {
                uint16_t v;
                std::memcpy(&v, &image->pixels[p * 2], 2);
                idx = v;
            }
            grey->pixels[p] = idx < lut.size() ? lut[idx] : 0;
        }
    } else {
        for (size_t p = 0; p < n; ++p) {
            const uint8_t *c = &image->pixels[p * 3];
            grey->pixels[p] = level_of(c[0], c[1], c[2]);
        }
    }
    return grey;
}

void raster_compact_palette(RasterImage *image)
{
    if (!image || image->colours < 3 || image->compacted)
        return;
    // Indices beyond the table are left as they are; 65536 covers every 2-byte index.
    std::vector<uint8_t> seen(65536, 0);
    size_t n = static_cast<size_t>(image->width) * image->height;
    int distinct = 0;
    auto index_at = [image](size_t p) -> unsigned {
        if (image->bytes_per_pixel == 1) return image->pixels[p];
        uint16_t v;
        std::memcpy(&v, &image->pixels[p * 2], 2);
        return v;
    };
    for (size_t p = 0; p < n; ++p) {
        unsigned idx = index_at(p);
        if (idx < static_cast<unsigned>(image->colours) && !seen[idx]) {
            seen[idx] = 1;
            if (++distinct == image->colours) {
                image->compacted = 1;
                return;
            }
        }
    }
    std::vector<uint16_t> remap(static_cast<size_t>(image->colours), 0);
    std::vector<uint8_t> palette;
    palette.reserve(static_cast<size_t>(distinct) * 3);
    int next = 0;
    for (int i = 0; i < image->colours; ++i) {
        if (!seen[static_cast<size_t>(i)]) continue;
        remap[static_cast<size_t>(i)] = static_cast<uint16_t>(next++);
        palette.insert(palette.end(), &image->palette[static_cast<size_t>(i) * 3],
                       &image->palette[static_cast<size_t>(i) * 3] + 3);
    }
    auto mapped = [&](unsigned idx) -> unsigned {
        return idx < remap.size() ? remap[idx] : 0;
    };
    if (image->bytes_per_pixel == 1) {
        for (size_t p = 0; p < n; ++p)
            image->pixels[p] = static_cast<uint8_t>(mapped(image->pixels[p]));
    } else if (distinct > 256) {
        for (size_t p = 0; p < n; ++p) {
            uint16_t v = static_cast<uint16_t>(mapped(index_at(p)));
            std::memcpy(&image->pixels[p * 2], &v, 2);
        }
    } else {
        // Reading at 2p stays ahead of writing at p, so the rewrite can run in place.
        for (size_t p = 0; p < n; ++p)
            image->pixels[p] = static_cast<uint8_t>(mapped(index_at(p)));
        image->pixels.resize(n);
        image->pixels.shrink_to_fit();
        image->bytes_per_pixel = 1;
    }
    image->palette = std::move(palette);
    image->colours = distinct;
    image->compacted = 1;
}

namespace {

// Many colours: the most frequent colours at 5 bits a component become the palette (each the
// mean of the pixels it stands for, most frequent first so they get colormap cells first),
// and every other colour maps to its nearest entry.
RasterImagePtr popular_palette(RasterImagePtr image, int max_colours)
{
    const size_t n = static_cast<size_t>(image->width) * image->height;
    const uint8_t *px = image->pixels.data();
    auto key_at = [px](size_t p) {
        return ((uint32_t{px[p * 3]} >> 3) << 10) | ((uint32_t{px[p * 3 + 1]} >> 3) << 5) |
               (uint32_t{px[p * 3 + 2]} >> 3);
    };
    constexpr size_t kKeys = 32768;
    std::vector<uint32_t> count(kKeys, 0);
    std::vector<uint64_t> sum(kKeys * 3, 0);
    for (size_t p = 0; p < n; ++p) {
        const size_t k = key_at(p);
        ++count[k];
        sum[k * 3] += px[p * 3];
        sum[k * 3 + 1] += px[p * 3 + 1];
        sum[k * 3 + 2] += px[p * 3 + 2];
    }
    std::vector<uint32_t> used;
    for (uint32_t k = 0; k < kKeys; ++k)
        if (count[k]) used.push_back(k);
    auto more_frequent = [&count](uint32_t a, uint32_t b) {
        return count[a] != count[b] ? count[a] > count[b] : a < b;
    };
    const size_t entries = std::min(used.size(), static_cast<size_t>(max_colours));
    std::partial_sort(used.begin(), used.begin() + static_cast<std::ptrdiff_t>(entries), used.end(),
                      more_frequent);
    RasterImagePtr out = raster_image_new(image->width, image->height, std::max<int>(1, int(entries)));
    if (!out) return image;
    out->first_row = image->first_row;
    out->end_row = image->end_row;
    auto mean = [&](uint32_t k, int c) {
        return static_cast<uint8_t>((sum[size_t{k} * 3 + c] + count[k] / 2) / count[k]);
    };
    for (size_t i = 0; i < entries; ++i)
        for (int c = 0; c < 3; ++c) out->palette[i * 3 + c] = mean(used[i], c);
    std::vector<uint8_t> lut(kKeys, 0);
    for (uint32_t k : used) {
        long best = -1;
        for (size_t i = 0; i < entries; ++i) {
            long d = 0;
            for (int c = 0; c < 3; ++c) {
                long e = long(mean(k, c)) - long(out->palette[i * 3 + c]);
                d += e * e;
            }
            if (best < 0 || d < best) {
                best = d;
                lut[k] = static_cast<uint8_t>(i);
            }
        }
    }
    for (size_t p = 0; p < n; ++p) out->pixels[p] = lut[key_at(p)];
    return out;
}

}  // namespace

RasterImagePtr raster_rgb_to_palette(RasterImagePtr image, int max_colours)
{
    if (!image || image->colours > 0)
        return image;
    max_colours = std::clamp(max_colours, 2, 256);
    const size_t n = static_cast<size_t>(image->width) * image->height;
    const uint8_t *px = image->pixels.data();
    auto rgb_at = [px](size_t p) {
        return (uint32_t{px[p * 3]} << 16) | (uint32_t{px[p * 3 + 1]} << 8) | px[p * 3 + 2];
    };
    // Few enough distinct colours are kept exactly.
    std::vector<uint32_t> keys;
    keys.reserve(static_cast<size_t>(max_colours) + 1);
    uint32_t last = 0xFFFFFFFFu;
    for (size_t p = 0; p < n; ++p) {
        const uint32_t k = rgb_at(p);
        if (k == last) continue;   // runs of one colour are the common case
        last = k;
        auto it = std::lower_bound(keys.begin(), keys.end(), k);
        if (it != keys.end() && *it == k) continue;
        keys.insert(it, k);
        if (keys.size() > static_cast<size_t>(max_colours))
            return popular_palette(std::move(image), max_colours);
    }
    RasterImagePtr out = raster_image_new(image->width, image->height, std::max<int>(1, int(keys.size())));
    if (!out)
        return image;
    out->first_row = image->first_row;
    out->end_row = image->end_row;
    for (size_t i = 0; i < keys.size(); ++i) {
        out->palette[i * 3] = static_cast<uint8_t>(keys[i] >> 16);
        out->palette[i * 3 + 1] = static_cast<uint8_t>(keys[i] >> 8);
        out->palette[i * 3 + 2] = static_cast<uint8_t>(keys[i]);
    }
    last = 0xFFFFFFFFu;
    uint8_t last_index = 0;
    for (size_t p = 0; p < n; ++p) {
        const uint32_t k = rgb_at(p);
        if (k != last) {
            last = k;
            last_index = static_cast<uint8_t>(std::lower_bound(keys.begin(), keys.end(), k) - keys.begin());
        }
        out->pixels[p] = last_index;
    }
    return out;
}

std::string ScanlineAllocationText(const std::string &path, int err)
{
    std::string text = "Unable to allocate memory for scanline.\n" + path;
    if (err) text += std::string("\n") + std::strerror(err);
    return text;
}
