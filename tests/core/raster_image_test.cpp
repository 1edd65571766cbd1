// Preparing raster bands for the screen: palette compaction and grey conversion.
#include "raster/raster_image.h"

#include <gtest/gtest.h>

#include <utility>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <numeric>

namespace {

RasterImagePtr indexed(int colours, const std::vector<unsigned> &indices)
{
    RasterImagePtr img = raster_image_new(static_cast<int>(indices.size()), 1, colours);
    for (int i = 0; i < colours; ++i) {
        img->palette[size_t(i) * 3] = static_cast<uint8_t>(i);
        img->palette[i * 3 + 1] = static_cast<uint8_t>(i >> 8);
        img->palette[i * 3 + 2] = 7;
    }
    for (size_t p = 0; p < indices.size(); ++p) {
        if (img->bytes_per_pixel == 1) {
            img->pixels[p] = static_cast<uint8_t>(indices[p]);
        } else {
            uint16_t v = static_cast<uint16_t>(indices[p]);
            std::memcpy(&img->pixels[p * 2], &v, 2);
        }
    }
    return img;
}

}  // namespace

TEST(RasterImage, BytesPerPixelFollowThePalette)
{
    struct Case { int colours, bpp; } cases[] = {{0, 3}, {1, 1}, {256, 1}, {257, 2}, {4000, 2}};
    for (auto c : cases) {
        RasterImagePtr img = raster_image_new(10, 4, c.colours);
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->bytes_per_pixel, c.bpp) << c.colours;
        EXPECT_EQ(img->pixels.size(), 10u * 4 * c.bpp);
    }
}

TEST(RasterImage, CompactionCases)
{
    struct Case {
        const char *what;
        int colours;
        std::vector<unsigned> indices;
        int want_colours, want_bpp;
        std::vector<unsigned> want_indices;
    };
    std::vector<unsigned> two_hundred_of_300(200);
    std::vector<unsigned> remapped(200);
    for (unsigned i = 0; i < 200; ++i) {
        two_hundred_of_300[i] = 299 - i;   // the upper 200 entries, in reverse
        remapped[i] = 199 - i;
    }
    const Case cases[] = {
        {"two entries are never compacted", 2, {1, 1, 1}, 2, 1, {1, 1, 1}},
        {"every entry used: unchanged", 3, {2, 0, 1, 2}, 3, 1, {2, 0, 1, 2}},
        {"unused entries dropped in index order", 6, {5, 3, 5, 0}, 3, 1, {2, 1, 2, 0}},
        {"300 entries, 200 used: one byte", 300, two_hundred_of_300, 200, 1, remapped},
    };
    for (const auto &c : cases) {
        RasterImagePtr img = indexed(c.colours, c.indices);
        raster_compact_palette(img.get());
        EXPECT_EQ(img->compacted, c.colours >= 3 ? 1 : 0) << c.what;
        EXPECT_EQ(img->colours, c.want_colours) << c.what;
        EXPECT_EQ(img->bytes_per_pixel, c.want_bpp) << c.what;
        ASSERT_EQ(img->pixels.size(), c.indices.size() * c.want_bpp) << c.what;
        for (size_t p = 0; p < c.indices.size(); ++p)
            EXPECT_EQ(raster_index(*img, static_cast<int>(p), 0), c.want_indices[p]) << c.what << " pixel " << p;
    }
}

TEST(RasterImage, CompactionKeepsTheColoursOfUsedEntries)
{
    RasterImagePtr img = indexed(300, {280, 10, 280, 299});
    raster_compact_palette(img.get());
    ASSERT_EQ(img->colours, 3);
    // Entries kept in index order: 10, 280, 299.
    const unsigned kept[] = {10, 280, 299};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(img->palette[size_t(i) * 3], static_cast<uint8_t>(kept[i]));
        EXPECT_EQ(img->palette[i * 3 + 1], static_cast<uint8_t>(kept[i] >> 8));
    }
}

TEST(RasterImage, GreyVisualWith16EntriesGives16Levels)
{
    // 50 colours spread over the grey ramp.
    std::vector<unsigned> idx(50);
    std::iota(idx.begin(), idx.end(), 0u);
    RasterImagePtr img = raster_image_new(50, 1, 50);
    for (int i = 0; i < 50; ++i) {
        uint8_t v = static_cast<uint8_t>(i * 255 / 49);
        std::memset(&img->palette[size_t(i) * 3], v, 3);
        img->pixels[i] = static_cast<uint8_t>(i);
    }
    img = raster_to_grey(std::move(img), true, 16);
    ASSERT_EQ(img->colours, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(img->palette[size_t(i) * 3], 17 * i);
    // Luminance of a grey v is (32 v) >> 5 = v; level = v * 16 / 256.
    EXPECT_EQ(img->pixels[0], 0);
    EXPECT_EQ(img->pixels[49], 15);
    EXPECT_EQ(img->pixels[25], (25 * 255 / 49) * 16 / 256);
}

TEST(RasterImage, GreyConversionOnlyForGreyVisuals)
{
    RasterImagePtr img = raster_image_new(2, 1, 0);
    const RasterImage *before = img.get();
    RasterImagePtr same = raster_to_grey(std::move(img), false, 256);
    EXPECT_EQ(same.get(), before);
    EXPECT_EQ(same->bytes_per_pixel, 3);
}

TEST(RasterImage, GreyConversionOfRgbUsesLuminance)
{
    RasterImagePtr img = raster_image_new(3, 1, 0);
    const uint8_t rgb[] = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    std::memcpy(img->pixels.data(), rgb, sizeof rgb);
    img = raster_to_grey(std::move(img), true, 256);
    EXPECT_EQ(img->pixels[0], (11 * 255) >> 5);
    EXPECT_EQ(img->pixels[1], (16 * 255) >> 5);
    EXPECT_EQ(img->pixels[2], (5 * 255) >> 5);
}

TEST(RasterImage, RgbToPaletteKeepsFewColoursExactly)
{
    // Three colours in a 4-pixel row: each pixel's palette colour is its own colour.
    RasterImagePtr img = raster_image_new(4, 1, 0);
    const uint8_t rgb[] = {10, 20, 30, 200, 100, 7, 10, 20, 30, 1, 2, 3};
    std::memcpy(img->pixels.data(), rgb, sizeof rgb);
    img = raster_rgb_to_palette(std::move(img), 256);
    ASSERT_EQ(img->bytes_per_pixel, 1);
    ASSERT_EQ(img->colours, 3);
    for (int x = 0; x < 4; ++x)
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(img->palette[img->pixels[x] * 3 + c], rgb[x * 3 + c]) << x;
}

TEST(RasterImage, RgbToPaletteCutsManyColoursToTheLimit)
{
    // 1024 distinct colours for 256 entries: each pixel's entry stays near its colour.
    const int n = 1024;
    RasterImagePtr img = raster_image_new(n, 1, 0);
    for (int i = 0; i < n; ++i) {
        img->pixels[size_t(i) * 3] = static_cast<uint8_t>(i & 0xFF);
        img->pixels[i * 3 + 1] = static_cast<uint8_t>((i >> 2) & 0xFF);
        img->pixels[i * 3 + 2] = static_cast<uint8_t>(i >> 2);
    }
    std::vector<uint8_t> before = img->pixels;
    img = raster_rgb_to_palette(std::move(img), 256);
    ASSERT_EQ(img->bytes_per_pixel, 1);
    EXPECT_LE(img->colours, 256);
    EXPECT_GT(img->colours, 64);
    int worst = 0;
    for (int i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            worst = std::max(worst, std::abs(int(img->palette[img->pixels[i] * 3 + c]) - int(before[i * 3 + c])));
    EXPECT_LE(worst, 32);
}
