// RasterImage: the band of map rows a drawing needs, as palette indices or RGB bytes, and the
// display-independent steps that prepare it for the screen (grey conversion, palette
// compaction, column thinning). Raster map builders (charts, GeoTIFF) fill it; the X layer
// turns it into pixels (raster/raster_render.h).
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

struct RasterImage {
    int bytes_per_pixel = 1;   // 1: up to 256 palette entries, 2: more, 3: RGB (no palette)
    int compacted = 0;         // palette compacted, or found fully used
    int colours = 0;           // palette entries; 0 for RGB
    std::vector<uint8_t> palette;   // colours x (red, green, blue)
    int width = 0, height = 0;
    int first_row = 0, end_row = 0; // map rows the image was built from (end excluded)
    std::vector<uint8_t> pixels;    // width x height x bytes_per_pixel; 2-byte indices native order
};

// One owner at a time: a builder hands its image to the conversions below and on to the
// renderer, each taking it over.
using RasterImagePtr = std::unique_ptr<RasterImage>;

// A new image with zeroed pixels; null when the buffers cannot be had.
RasterImagePtr raster_image_new(int width, int height, int colours);

// What the user is told when a band's memory cannot be had: the text, the map file, and the
// system's reason when there is one (err 0: none).
std::string ScanlineAllocationText(const std::string &path, int err);

// Palette index or RGB of pixel (x, y).
inline unsigned raster_index(const RasterImage &img, int x, int y)
{
    size_t at = (static_cast<size_t>(y) * img.width + x) * img.bytes_per_pixel;
    if (img.bytes_per_pixel == 1) return img.pixels[at];
    uint16_t v;
    std::memcpy(&v, &img.pixels[at], 2);
    return v;
}

// For a grey visual with `entries` colormap entries: a new image whose palette holds
// min(entries, 256) grey levels and whose pixels are the luminance of the source's colours.
// The source is dropped. For any other visual (or when no memory is left for the grey
// image) the image is returned unchanged.
RasterImagePtr raster_to_grey(RasterImagePtr image, bool grey_visual, int entries);

// Drops the palette entries no pixel uses (images with at least 3 entries), keeping the used
// ones in index order; a 2-byte image left with 256 or fewer entries becomes 1-byte.
void raster_compact_palette(RasterImage *image);

// An RGB image as a palette image of at most `max_colours` (2..256) entries, for displays
// whose pixels index a shared colormap. Up to max_colours distinct colours are kept exactly;
// beyond that the most frequent colours (at 5 bits a component, each the mean of its pixels)
// form the palette, most frequent first, and the others map to their nearest entry. The
// source is dropped; a palette image is returned unchanged.
RasterImagePtr raster_rgb_to_palette(RasterImagePtr image, int max_colours);
