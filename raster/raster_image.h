// In-memory raster images (core, no X): the band of map rows a drawing needs, as palette
// indices or RGB bytes, with the colour work that needs no display: grey conversion for grey
// visuals and palette compaction (fewer colour cells for the colours actually used). The X
// layer turns such an image into pixels.
#pragma once
#include <cstdint>
#include <cstring>
#include <vector>

struct RasterImage {
    int refs = 1;              // reference count; the image is freed when it reaches 0
    int bytes_per_pixel = 1;   // 1: 1..256 palette entries, 2: more, 3: no palette (RGB)
    bool compacted = false;    // set once the palette was compacted or found fully used
    int colours = 0;           // palette entries; 0 for an RGB image
    std::vector<uint8_t> palette;   // red, green, blue per entry
    int width = 0, height = 0;
    int first_row = 0, end_row = 0; // map rows the image was built from (end excluded)
    std::vector<uint8_t> pixels;    // width x height x bytes_per_pixel, row by row; 2-byte
                                    // indices in native byte order

    // Palette index of pixel i (0 for an RGB image).
    unsigned index(size_t i) const
    {
        if (bytes_per_pixel == 1)
            return pixels[i];
        uint16_t v;
        std::memcpy(&v, &pixels[i * 2], 2);
        return v;
    }
};

// A new image with one reference: bytes per pixel from the number of palette entries, the
// pixel buffer and palette zeroed. Returns null when the sizes are negative or the buffers
// cannot be allocated.
RasterImage *raster_image_new(int width, int height, int colours);
// One reference less; frees the image at zero. Null is ignored.
void raster_image_release(RasterImage *image);

// For a grey visual with `entries` colormap entries: a new image of min(entries, 256) grey
// levels (level i = 255 i / (L - 1)) holding each pixel's luminance
// (11 R + 16 G + 5 B) >> 5 as index Y L / 256; the source loses one reference. For any other
// visual the image is returned unchanged.
RasterImage *raster_to_grey(RasterImage *image, bool grey_visual, int entries);

// Drops palette entries no pixel uses (images of 3 or more entries not yet compacted),
// keeping the used ones in ascending order and rewriting the pixels; a 2-byte image left
// with 256 or fewer entries becomes a 1-byte image.
void raster_compact_palette(RasterImage &image);
