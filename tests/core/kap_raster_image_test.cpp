// Raster images: grey conversion and palette compaction (the display-free colour work).
#include "raster/raster_image.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>

namespace {

struct Release {
    void operator()(RasterImage *i) const { raster_image_release(i); }
};
using Image = std::unique_ptr<RasterImage, Release>;

void set16(RasterImage &img, size_t i, uint16_t v)
{
    std::memcpy(&img.pixels[i * 2], &v, 2);
}

}  // namespace

TEST(RasterImage, BytesPerPixelByPaletteSize)
{
    struct Case {
        int colours, bpp;
    } cases[] = {{0, 3}, {1, 1}, {256, 1}, {257, 2}, {40000, 2}};
    for (auto c : cases) {
        Image img(raster_image_new(7, 3, c.colours));
        ASSERT_TRUE(img);
        EXPECT_EQ(img->bytes_per_pixel, c.bpp) << c.colours;
        EXPECT_EQ(img->pixels.size(), size_t(7 * 3 * c.bpp)) << c.colours;
        EXPECT_EQ(img->palette.size(), size_t(c.colours) * 3) << c.colours;
        EXPECT_EQ(img->refs, 1);
    }
    EXPECT_EQ(raster_image_new(-1, 3, 4), nullptr);
}

TEST(RasterImage, TwoEntriesAreNeverCompacted)
{
    Image img(raster_image_new(4, 1, 2));
    raster_compact_palette(*img);   // index 1 unused, but two entries stay two
    EXPECT_EQ(img->colours, 2);
    EXPECT_FALSE(img->compacted);
}

TEST(RasterImage, FullyUsedPaletteIsMarkedWithoutChange)
{
    Image img(raster_image_new(4, 1, 3));
    img->pixels = {2, 0, 1, 2};
    img->palette = {1, 1, 1, 2, 2, 2, 3, 3, 3};
    raster_compact_palette(*img);
    EXPECT_TRUE(img->compacted);
    EXPECT_EQ(img->colours, 3);
    EXPECT_EQ(img->pixels, std::vector<uint8_t>({2, 0, 1, 2}));
}

TEST(RasterImage, UnusedEntriesAreDroppedInOrder)
{
    Image img(raster_image_new(4, 1, 5));
    img->pixels = {4, 1, 4, 1};
    for (int i = 0; i < 5; ++i)
        img->palette[size_t(i) * 3] = uint8_t(10 * i);
    raster_compact_palette(*img);
    EXPECT_TRUE(img->compacted);
    EXPECT_EQ(img->colours, 2);
    EXPECT_EQ(img->pixels, std::vector<uint8_t>({1, 0, 1, 0}));
    EXPECT_EQ(img->palette, std::vector<uint8_t>({10, 0, 0, 40, 0, 0}));
}

TEST(RasterImage, TwoByteImageWithFewUsedEntriesBecomesOneByte)
{
    // 300 entries, 200 of them used (the odd ones and those above 200).
    Image img(raster_image_new(200, 2, 300));
    for (int i = 0; i < 300; ++i)
        img->palette[size_t(i) * 3 + 1] = uint8_t(i);
    std::vector<uint16_t> used;
    for (int k = 0; k < 300; ++k)
        if (k % 2 == 1 || k >= 200)
            used.push_back(uint16_t(k));
    ASSERT_EQ(used.size(), 200u);
    for (size_t i = 0; i < 400; ++i)
        set16(*img, i, used[(i * 7) % 200]);
    raster_compact_palette(*img);
    EXPECT_EQ(img->colours, 200);
    EXPECT_EQ(img->bytes_per_pixel, 1);
    ASSERT_EQ(img->pixels.size(), 400u);
    for (size_t i = 0; i < 400; ++i) {
        const unsigned k = img->pixels[i];
        ASSERT_LT(k, 200u);
        EXPECT_EQ(img->palette[k * 3 + 1], uint8_t(used[(i * 7) % 200])) << i;
    }
}

TEST(RasterImage, TwoByteImageWithManyUsedEntriesStaysTwoByte)
{
    Image img(raster_image_new(300, 1, 400));
    for (size_t i = 0; i < 300; ++i)
        set16(*img, i, uint16_t(399 - i));   // entries 100..399 used
    raster_compact_palette(*img);
    EXPECT_EQ(img->colours, 300);
    EXPECT_EQ(img->bytes_per_pixel, 2);
    EXPECT_EQ(img->index(0), 299u);
    EXPECT_EQ(img->index(299), 0u);
}

TEST(RasterImage, GreyVisualOfSixteenLevels)
{
    // 50 colours on a 16-entry grey visual: 16 levels 0, 17, ..., 255, then compaction keeps
    // the levels actually used.
    RasterImage *src = raster_image_new(50, 1, 50);
    for (int i = 0; i < 50; ++i) {
        src->palette[size_t(i) * 3] = src->palette[size_t(i) * 3 + 1] = src->palette[size_t(i) * 3 + 2] =
            uint8_t(i * 5);
        src->pixels[size_t(i)] = uint8_t(i);
    }
    Image grey(raster_to_grey(src, true, 16));
    ASSERT_TRUE(grey);
    ASSERT_EQ(grey->colours, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(grey->palette[size_t(i) * 3], 17 * i) << i;
    // Grey input keeps its value as luminance: index = v * 16 / 256.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(grey->pixels[size_t(i)], (i * 5) * 16 / 256) << i;
    raster_compact_palette(*grey);
    std::set<int> levels;
    for (int i = 0; i < 50; ++i)
        levels.insert((i * 5) * 16 / 256);
    EXPECT_EQ(grey->colours, int(levels.size()));
    EXPECT_EQ(grey->palette[0], 0);
    EXPECT_EQ(grey->palette[size_t(grey->colours - 1) * 3], 17 * *levels.rbegin());
}

TEST(RasterImage, GreyOfRgbAndColourVisualUnchanged)
{
    RasterImage *rgb = raster_image_new(2, 1, 0);
    rgb->pixels = {255, 0, 0, 0, 0, 255};
    Image same(raster_to_grey(rgb, false, 256));
    EXPECT_EQ(same.get(), rgb);
    RasterImage *keep = same.release();
    Image grey(raster_to_grey(keep, true, 256));
    ASSERT_EQ(grey->colours, 256);
    EXPECT_EQ(grey->pixels[0], (11 * 255) >> 5);
    EXPECT_EQ(grey->pixels[1], (5 * 255) >> 5);
}
