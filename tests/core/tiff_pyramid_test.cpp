// The page reader on TIFFs made here through libtiff, each showing one way a file can lie
// about itself: tiles running past the end of the file, 2^31 pixels, an overview larger than
// the image. Each is a message; what can be shown is, in memory bounded by the cache.
#include "raster/tiff_pyramid.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>
#include <tiffio.h>

#include <filesystem>
#include <functional>
#include <vector>

using zarn::test::TempDir;

namespace {

struct PageSpec {
    uint32_t width, height;
    bool reduced = false;
    bool write_tiles = true;   // false: the first tile only, the others left empty
};

// A tiled 8-bit RGB TIFF, 64 x 64 tiles, deflate, with pixel (x, y) = (x, y, x ^ y) mod 256.
void write_tiff(const std::string &path, const std::vector<PageSpec> &pages, bool big = false)
{
    TIFF *t = TIFFOpen(path.c_str(), big ? "w8" : "w");
    ASSERT_NE(t, nullptr);
    for (const PageSpec &p : pages) {
        TIFFSetField(t, TIFFTAG_SUBFILETYPE, p.reduced ? FILETYPE_REDUCEDIMAGE : 0);
        TIFFSetField(t, TIFFTAG_IMAGEWIDTH, p.width);
        TIFFSetField(t, TIFFTAG_IMAGELENGTH, p.height);
        TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
        TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
        TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
        TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
        TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_ADOBE_DEFLATE);
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 64);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 64);
        {
            std::vector<uint8_t> tile(64 * 64 * 3);
            for (uint32_t ty = 0; ty < (p.write_tiles ? p.height : 1); ty += 64)
                for (uint32_t tx = 0; tx < (p.write_tiles ? p.width : 1); tx += 64) {
                    for (uint32_t y = 0; y < 64; ++y)
                        for (uint32_t x = 0; x < 64; ++x) {
                            uint8_t *px = &tile[(y * 64 + x) * 3];
                            px[0] = uint8_t(tx + x), px[1] = uint8_t(ty + y), px[2] = uint8_t((tx + x) ^ (ty + y));
                        }
                    ASSERT_GE(TIFFWriteTile(t, tile.data(), tx, ty, 0, 0), 0);
                }
        }
        ASSERT_TRUE(TIFFWriteDirectory(t));
    }
    TIFFClose(t);
}

struct LieCase {
    const char *label;
    std::function<void(const std::string &)> make;
    bool opens;
    const char *message;   // in the refusal, or in a warning
};
void PrintTo(const LieCase &c, std::ostream *os) { *os << c.label; }

class TiffLies : public ::testing::TestWithParam<LieCase> {};

}  // namespace

TEST_P(TiffLies, EachIsAMessageAndMemoryStaysBounded)
{
    const LieCase &c = GetParam();
    TempDir dir;
    const std::string path = dir.file("t.tif");
    c.make(path);
    TiffPyramid t;
    t.cache_limit = size_t(1) << 20;
    Result<void> opened = t.open(path);
    const std::string message = opened ? "" : opened.failure().Text();
    ASSERT_EQ(opened.ok(), c.opens) << message;
    std::string all = message;
    for (const std::string &w : t.warnings) all += "\n" + w;
    EXPECT_NE(all.find(c.message), std::string::npos) << all;
    if (!c.opens) return;
    // The whole image, a view of 256 x 256 at a time: the cache never passes its bound.
    const TiffPage &p = t.pages[0];
    std::vector<uint8_t> rgb(256 * 256 * 3);
    for (uint32_t y = 0; y < p.height; y += 256)
        for (uint32_t x = 0; x < p.width; x += 256) {
            ASSERT_TRUE(t.read_band(y, x, 1, 256, 256, rgb.data()));
            EXPECT_LE(t.cache_bytes(), t.cache_limit);
        }
    // The first tile is there whatever the damage further on.
    ASSERT_TRUE(t.read_band(0, 0, 1, 1, 64, rgb.data()));
    for (int x = 0; x < 64; ++x) EXPECT_EQ(rgb[3 * x], x);
}

INSTANTIATE_TEST_SUITE_P(
    Made, TiffLies,
    ::testing::Values(
        LieCase{"cut_before_its_directory",
                [](const std::string &p) {
                    write_tiff(p, {{1024, 1024}});
                    // The directory is written last: keep it, cut the tiles in the middle.
                    std::string bytes = zarn::test::read_file(p);
                    TIFF *t = TIFFOpen(p.c_str(), "r");
                    const uint64_t last = TIFFGetStrileOffset(t, TIFFNumberOfTiles(t) - 1);
                    TIFFClose(t);
                    ASSERT_GT(last, 0u);
                    // Move the tail offsets past the file's end by shortening it below them.
                    std::filesystem::resize_file(p, last / 2);
                },
                false, "Error opening input file."},
        LieCase{"tiles_past_the_end_bigtiff",
                [](const std::string &p) {
                    // The second half of the tiles' offsets moved 2^40 bytes on, in place.
                    write_tiff(p, {{1024, 1024}}, true);
                    TIFF *t = TIFFOpen(p.c_str(), "r");
                    ASSERT_NE(t, nullptr);
                    const uint32_t n = TIFFNumberOfTiles(t);
                    std::vector<uint64_t> offsets(n);
                    for (uint32_t i = 0; i < n; ++i) offsets[i] = TIFFGetStrileOffset(t, i);
                    TIFFClose(t);
                    std::string bytes = zarn::test::read_file(p);
                    const std::string array(reinterpret_cast<const char *>(offsets.data()), n * 8);
                    const size_t at = bytes.find(array);
                    ASSERT_NE(at, std::string::npos);
                    for (uint32_t i = n / 2; i < n; ++i) {
                        const uint64_t moved = offsets[i] + (uint64_t(1) << 40);
                        bytes.replace(at + i * 8, 8, reinterpret_cast<const char *>(&moved), 8);
                    }
                    zarn::test::write_file(p, bytes);
                },
                true, "run past the end of the file"},
        LieCase{"two_to_the_31_pixels",
                [](const std::string &p) { write_tiff(p, {{65536, 32768, false, false}}); }, false,
                "The image is too large: 65536 x 32768 pixels"},
        LieCase{"overview_larger_than_the_image",
                [](const std::string &p) { write_tiff(p, {{256, 256}, {512, 512, true}}); }, true,
                "larger than the image"}),
    [](const auto &info) { return std::string(info.param.label); });

// Overviews are used when zoomed out: a step of 2 reads the half-size page, whose pixels
// differ from the full image's (here every pixel of the overview is its own colour).
TEST(TiffPyramidPages, AStepReadsTheLargestPageNoCoarserThanIt)
{
    TempDir dir;
    const std::string path = dir.file("o.tif");
    write_tiff(path, {{512, 512}, {256, 256, true}, {128, 128, true}});
    TiffPyramid t;
    Result<void> opened = t.open(path);
    ASSERT_TRUE(opened) << opened.failure().Text();
    ASSERT_EQ(t.pages.size(), 3u);
    const struct {
        int step;
        size_t page;
        uint8_t red_at_col_10;   // column 10 of the band: full-image column 10 x step
    } cases[] = {{1, 0, 10}, {2, 1, 10}, {3, 1, 15}, {4, 2, 10}, {16, 2, 40}};
    for (const auto &c : cases) {
        EXPECT_EQ(t.page_for_step(c.step), c.page) << "step " << c.step;
        std::vector<uint8_t> rgb(32 * 3);
        ASSERT_TRUE(t.read_band(0, 0, c.step, 1, 32, rgb.data()));
        EXPECT_EQ(rgb[30], c.red_at_col_10) << "step " << c.step;
    }
}
