// GeoTIFF loader: libtiff-made fixtures for every layout the loader reads or refuses,
// decoded and compared with colours computed from the fixture's own definition.
#include "raster/geotiff.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <utility>
#include <tiffio.h>

#include <cstring>
#include <cstdio>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <string>
#include <vector>

using zarn::test::read_file;
using zarn::test::run;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

// The loader's results as these tests read them: the failure's text (as the dialog shows it)
// in *why.
[[maybe_unused]] bool opened(const Result<void> &r, std::string *why)
{
    if (!r) *why = r.failure().Text();
    return r.ok();
}
[[maybe_unused]] RasterImagePtr image_or_null(Result<RasterImagePtr> r, std::string *why = nullptr)
{
    if (r) return std::move(r).value();
    if (why) *why = r.failure().Text();
    return nullptr;
}

// The defaults make a 13 x 7 file of 8-bit grey, and a case changes just the fields it is about.
// The odd width matters for packed samples: at 1 bit a row fills 13 of 16 bits, so it ends in
// padding.
struct Fixture {
    uint32_t width = 13, length = 7;
    uint16_t bits = 8, samples = 1, photometric = PHOTOMETRIC_MINISBLACK;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint32_t rows_per_strip = 1;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t compression = COMPRESSION_NONE;
    bool tiled = false;
};

// Sample s of pixel (x, y), a pattern that differs between neighbours, rows and samples.
uint32_t sample_value(const Fixture &f, uint32_t x, uint32_t y, unsigned s)
{
    uint32_t max = f.bits == 32 ? 0xffffffffu : (1u << f.bits) - 1;
    // The remainder keeps the value within the sample's bits: pixel (12, 6), sample 0 gives 84 +
    // 78 + 0 + 72 = 234, which stays 234 at 8 bits and becomes 10 at 4 bits.
    return (x * 7 + y * 13 + s * 5 + x * y) % (max + 1);
}

// ColorMap of a palette fixture: distinct 16-bit values whose high bytes differ.
uint16_t cmap_value(uint32_t i, unsigned c)
{
    // Entry 1 is 0x2501 in red and, with 37 + 91 = 128, 0x8001 in green. As 37 is odd, the first
    // 256 high bytes of a channel all differ; from entry 256 on they repeat.
    return static_cast<uint16_t>(((i * 37 + c * 91) & 0xff) << 8 | (i & 0xff));
}

// Packs one row of `count` samples (sample k of the row from `get`) as libtiff expects.
std::vector<uint8_t> pack_row(const Fixture &f, uint32_t count, const std::function<uint32_t(uint32_t)> &get)
{
    // Bits are rounded up to whole bytes: 13 samples of 4 bits are 52 bits, so 7 bytes. The row
    // must start as zeros because the loop below only sets bits.
    std::vector<uint8_t> row((static_cast<size_t>(count) * f.bits + 7) / 8, 0);
    for (uint32_t k = 0; k < count; ++k) {
        uint32_t v = get(k);
        if (f.bits == 16) {
            uint16_t w = static_cast<uint16_t>(v);
            std::memcpy(&row[size_t{2} * k], &w, 2);
        } else {
            size_t bit = static_cast<size_t>(k) * f.bits;
            // Most significant bit first: at 4 bits, value 5 as sample 1 covers bits 4 to 7 and
            // sets 0x04 and 0x01 of byte 0. With 8 bits the loop just rebuilds the byte.
            for (unsigned b = 0; b < f.bits; ++b, ++bit)
                if (v >> (f.bits - 1 - b) & 1)
                    row[bit / 8] |= static_cast<uint8_t>(0x80 >> (bit % 8));
        }
    }
    return row;
}

// The tags go in before the image data, because libtiff sizes strips and tiles from them. A failed
// ASSERT leaves this function but not the calling test, which is marked as failed and runs on.
void write_tiff(const std::string &path, const Fixture &f)
{
    TIFF *t = TIFFOpen(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, f.width);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, f.length);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, f.bits);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, f.samples);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, f.photometric);
    TIFFSetField(t, TIFFTAG_PLANARCONFIG, f.planar);
    TIFFSetField(t, TIFFTAG_COMPRESSION, f.compression);
    TIFFSetField(t, TIFFTAG_ORIENTATION, f.orientation);
    // RGB has three colour samples, so a fourth must be declared as extra. expected_rgb compares
    // just the first three, so the loader has to ignore the alpha and not blend with it.
    if (f.samples == 4 && f.photometric == PHOTOMETRIC_RGB) {
        uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(t, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    std::vector<uint16_t> cmap[3];
    if (f.photometric == PHOTOMETRIC_PALETTE) {
        for (unsigned c = 0; c < 3; ++c)
            for (uint32_t i = 0; i < (1u << f.bits); ++i)
                cmap[c].push_back(cmap_value(i, c));
        // libtiff takes the length of these arrays, 1 << bits entries each, from the bits per
        // sample, so that tag has to be set earlier.
        TIFFSetField(t, TIFFTAG_COLORMAP, cmap[0].data(), cmap[1].data(), cmap[2].data());
    }
    const bool separate = f.planar == PLANARCONFIG_SEPARATE;
    const uint32_t per_row = separate ? f.width : f.width * f.samples;
    auto row_bytes = [&](uint32_t y, unsigned plane) {
        return pack_row(f, per_row, [&](uint32_t k) {
            // With interleaved samples k runs over pixels and samples together: at 3 samples, k =
            // 7 is pixel 2, sample 1. With separate planes k is the column and the plane is the
            // sample.
            return separate ? sample_value(f, k, y, plane) : sample_value(f, k / f.samples, y, k % f.samples);
        });
    };
    const unsigned planes = separate ? f.samples : 1;
    if (f.tiled) {
        TIFFSetField(t, TIFFTAG_TILEWIDTH, 16);
        TIFFSetField(t, TIFFTAG_TILELENGTH, 16);
        std::vector<uint8_t> tile(static_cast<size_t>(TIFFTileSize(t)), 0);
        for (uint32_t i = 0; i < TIFFNumberOfTiles(t); ++i)
            TIFFWriteEncodedTile(t, i, tile.data(), static_cast<tmsize_t>(tile.size()));
    } else {
        TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, f.rows_per_strip);
        // Rounded up so that a short last strip counts: 21 rows at 4 per strip give 6 strips, the
        // last with a single row.
        const uint32_t strips = (f.length + f.rows_per_strip - 1) / f.rows_per_strip;
        for (unsigned plane = 0; plane < planes; ++plane)
            for (uint32_t s = 0; s < strips; ++s) {
                std::vector<uint8_t> data;
                for (uint32_t y = s * f.rows_per_strip; y < std::min(f.length, (s + 1) * f.rows_per_strip); ++y) {
                    auto r = row_bytes(y, plane);
                    data.insert(data.end(), r.begin(), r.end());
                }
                // Strips of separate planes are numbered plane after plane: 10 rows at 4 per strip
                // make 3 strips, so plane 1 starts at strip 3.
                ASSERT_GE(TIFFWriteEncodedStrip(t, plane * strips + s, data.data(), static_cast<tmsize_t>(data.size())), 0);
            }
    }
    TIFFClose(t);
}

// The colour the fixture defines for pixel (x, y) of the file.
void expected_rgb(const Fixture &f, uint32_t x, uint32_t y, uint8_t rgb[3])
{
    const uint32_t max = (1u << f.bits) - 1;
    switch (f.photometric) {
    case PHOTOMETRIC_MINISBLACK:
        // Scaled to 0..255 with the fraction cut off: a 4-bit 10 gives 255 * 10 / 15 = 170, and a
        // 16-bit 300 gives 1. The loader has to cut the same way to match.
        std::memset(rgb, static_cast<int>(255u * sample_value(f, x, y, 0) / max), 3);
        break;
    case PHOTOMETRIC_MINISWHITE:
        std::memset(rgb, static_cast<int>(255u * (max - sample_value(f, x, y, 0)) / max), 3);
        break;
    case PHOTOMETRIC_PALETTE:
        for (unsigned c = 0; c < 3; ++c)
            rgb[c] = static_cast<uint8_t>(cmap_value(sample_value(f, x, y, 0), c) >> 8);
        break;
    default:
        for (unsigned c = 0; c < 3; ++c)
            rgb[c] = static_cast<uint8_t>(255u * sample_value(f, x, y, c) / max);
        break;
    }
}

// Reads a pixel back from either form of image. With colours at 0, pixels holds three bytes per
// pixel and no padding between rows; otherwise the pixel is an index into a palette of three bytes
// per entry. An index into 65536 entries does not fit in one byte, so raster_index fetches it.
void image_rgb(const RasterImage &img, int x, int y, uint8_t rgb[3])
{
    if (img.colours == 0)
        std::memcpy(rgb, &img.pixels[(static_cast<size_t>(y) * img.width + x) * 3], 3);
    else
        std::memcpy(rgb, &img.palette[3 * static_cast<size_t>(raster_index(img, x, y))], 3);
}

struct Row {
    const char *name;
    Fixture f;
    int colours;            // palette entries of the image (0: RGB)
    // Image row k shows row first + k * step, while the expected height is end - first, cut at the
    // length and not divided by step. Rows that land past the end of the file stay unfilled.
    int first = 0, end = -1, step = 1;  // end -1: the length
};

TEST(GeoTiffLoader, DecodesEveryLayout)
{
    auto F = [](auto change) {
        Fixture f;
        change(f);
        return f;
    };
    const std::vector<Row> rows = {
        {"bilevel_white_is_zero", F([](Fixture &f) { f.bits = 1; f.photometric = PHOTOMETRIC_MINISWHITE; }), 2},
        {"bilevel_black_is_zero", F([](Fixture &f) { f.bits = 1; }), 2},
        {"grey_8", F([](Fixture &f) { f.width = 300; }), 256},
        {"grey_4_white_is_zero", F([](Fixture &f) { f.bits = 4; f.photometric = PHOTOMETRIC_MINISWHITE; }), 16},
        {"grey_2_odd_width", F([](Fixture &f) { f.bits = 2; f.width = 11; }), 4},
        {"grey_16", F([](Fixture &f) { f.bits = 16; f.width = 2000; }), 65536},
        {"palette_4", F([](Fixture &f) { f.bits = 4; f.photometric = PHOTOMETRIC_PALETTE; }), 16},
        {"palette_1_keeps_its_colours", F([](Fixture &f) { f.bits = 1; f.photometric = PHOTOMETRIC_PALETTE; }), 2},
        {"palette_8_lzw_strips", F([](Fixture &f) { f.photometric = PHOTOMETRIC_PALETTE; f.rows_per_strip = 4;
                                                    f.compression = COMPRESSION_LZW; f.length = 21; }), 256},
        {"palette_16_read_as_rgb", F([](Fixture &f) { f.bits = 16; f.photometric = PHOTOMETRIC_PALETTE; f.width = 400; }), 0},
        {"rgb", F([](Fixture &f) { f.samples = 3; f.photometric = PHOTOMETRIC_RGB; }), 0},
        {"rgb_16_scaled", F([](Fixture &f) { f.bits = 16; f.samples = 3; f.photometric = PHOTOMETRIC_RGB; }), 0},
        {"rgb_multirow_strips_every_second_row",
         F([](Fixture &f) { f.samples = 3; f.photometric = PHOTOMETRIC_RGB; f.rows_per_strip = 3;
                            f.compression = COMPRESSION_PACKBITS; f.length = 20; }), 0, 1, 20, 2},
        {"rgb_four_samples", F([](Fixture &f) { f.samples = 4; f.photometric = PHOTOMETRIC_RGB; f.rows_per_strip = 5;
                                                f.length = 12; }), 0},
        {"rgb_planar_separate", F([](Fixture &f) { f.samples = 3; f.photometric = PHOTOMETRIC_RGB;
                                                   f.planar = PLANARCONFIG_SEPARATE; }), 0},
        {"rgb_planar_separate_multirow", F([](Fixture &f) { f.samples = 3; f.photometric = PHOTOMETRIC_RGB;
                                                            f.planar = PLANARCONFIG_SEPARATE; f.rows_per_strip = 4;
                                                            f.length = 10; }), 0},
        {"band_below_the_top", F([](Fixture &f) { f.rows_per_strip = 3; f.length = 30; }), 256, 7, 19, 1},
        {"band_past_the_end", F([](Fixture &f) { f.length = 10; }), 256, 4, 10, 3},
        {"bottom_up", F([](Fixture &f) { f.orientation = ORIENTATION_BOTLEFT; f.rows_per_strip = 2; f.length = 9; }),
         256, 2, 9, 2},
        {"right_to_left", F([](Fixture &f) { f.orientation = ORIENTATION_TOPRIGHT; f.samples = 3;
                                             f.photometric = PHOTOMETRIC_RGB; }), 0},
    };
    TempDir dir;
    for (const Row &r : rows) {
        SCOPED_TRACE(r.name);
        const Fixture &f = r.f;
        std::string path = dir.file(std::string(r.name) + ".tif");
        write_tiff(path, f);
        GeoTiff g;
        std::string message;
        ASSERT_TRUE(opened(geotiff_open(g, path), &message)) << message;
        EXPECT_EQ(g.width, f.width);
        EXPECT_EQ(g.length, f.length);
        const int end = r.end < 0 ? static_cast<int>(f.length) : r.end;
        RasterImagePtr img = image_or_null(geotiff_image(g, r.first, end, r.step), &message);
        ASSERT_NE(img, nullptr) << message;
        EXPECT_EQ(img->colours, r.colours);
        EXPECT_EQ(img->width, static_cast<int>(f.width));
        EXPECT_EQ(img->height, std::min(end, static_cast<int>(f.length)) - r.first);
        EXPECT_EQ(img->first_row, r.first);
        const bool bottom_up = f.orientation == ORIENTATION_BOTLEFT;
        const bool mirrored = f.orientation == ORIENTATION_TOPRIGHT;
        int bad = 0;
        for (int k = 0; k < img->height && bad < 5; ++k) {
            int64_t src = r.first + static_cast<int64_t>(k) * r.step;
            if (bottom_up)
                src = static_cast<int64_t>(f.length) - 1 - src;
            const bool filled = src >= 0 && src < static_cast<int64_t>(f.length);
            for (int x = 0; x < img->width && bad < 5; ++x) {
                uint8_t want[3] = {0, 0, 0}, got[3];
                if (filled)
                    expected_rgb(f, mirrored ? f.width - 1 - x : x, static_cast<uint32_t>(src), want);
                else if (img->colours)
                    std::memcpy(want, &img->palette[0], 3);  // unfilled rows hold index 0
                image_rgb(*img, x, k, got);
                if (std::memcmp(want, got, 3) != 0) {
                    ADD_FAILURE() << "pixel " << x << "," << k << " (file row " << src << "): got "
                                  << int(got[0]) << "," << int(got[1]) << "," << int(got[2]) << " want "
                                  << int(want[0]) << "," << int(want[1]) << "," << int(want[2]);
                    ++bad;
                }
            }
        }
    }
}

TEST(GeoTiffLoader, PalettesOfGreyAndBilevelImages)
{
    TempDir dir;
    struct Case {
        uint16_t bits, photometric;
        std::vector<uint8_t> first_entries;  // red of palette entries 0, 1, ...
    } cases[] = {
        {1, PHOTOMETRIC_MINISWHITE, {255, 0}},
        {1, PHOTOMETRIC_MINISBLACK, {0, 255}},
        {8, PHOTOMETRIC_MINISBLACK, {0, 1, 2, 3}},
        {4, PHOTOMETRIC_MINISBLACK, {0, 17, 34}},
        {2, PHOTOMETRIC_MINISWHITE, {255, 170, 85, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.bits) + " bits, photometric " + std::to_string(c.photometric));
        Fixture f;
        f.bits = c.bits;
        f.photometric = c.photometric;
        write_tiff(dir.file("p.tif"), f);
        GeoTiff g;
        ASSERT_TRUE(geotiff_open(g, dir.file("p.tif")));
        RasterImagePtr img = image_or_null(geotiff_image(g, 0, 1, 1));
        ASSERT_NE(img, nullptr);
        for (size_t i = 0; i < c.first_entries.size(); ++i) {
            EXPECT_EQ(img->palette[3 * i], c.first_entries[i]) << "entry " << i;
            EXPECT_EQ(img->palette[3 * i + 2], c.first_entries[i]) << "entry " << i;
        }
    }
}

TEST(GeoTiffLoader, RefusesWithItsTexts)
{
    TempDir dir;
    const std::string channels = "Can only handle 1-channel gray scale\nor 1- or 3-channel color.";
    auto F = [](auto change) {
        Fixture f;
        change(f);
        return f;
    };
    struct Case {
        const char *name;
        Fixture f;
        std::string message;
    } cases[] = {
        {"tiled", F([](Fixture &f) { f.tiled = true; }), "Unable to handle TIFF tiled images."},
        {"two_samples", F([](Fixture &f) { f.samples = 2; }), channels},
        {"five_samples", F([](Fixture &f) { f.samples = 5; f.photometric = PHOTOMETRIC_RGB; }), channels},
        {"rgb_one_sample", F([](Fixture &f) { f.photometric = PHOTOMETRIC_RGB; }), channels},
        {"separated_cmyk", F([](Fixture &f) { f.samples = 4; f.photometric = PHOTOMETRIC_SEPARATED; }),
         "Can only handle RGB, grey, or colormaped images."},
        {"cie_lab", F([](Fixture &f) { f.samples = 3; f.photometric = PHOTOMETRIC_CIELAB; }),
         "Can only handle RGB, grey, or colormaped images."},
        {"transparency_mask", F([](Fixture &f) { f.bits = 1; f.photometric = PHOTOMETRIC_MASK; }),
         "Can only handle RGB, grey, or colormaped images."},
        {"separate_planes_not_rgb", F([](Fixture &f) { f.samples = 3; f.planar = PLANARCONFIG_SEPARATE; }),
         "Can only handle planarconfig=SEPARATE on photometric=RGB images."},
        {"twelve_bits", F([](Fixture &f) { f.bits = 12; }), "Can only handle 1, 2, 4, 8 or 16 bits per sample."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = dir.file(std::string(c.name) + ".tif");
        write_tiff(path, c.f);
        GeoTiff g;
        std::string message;
        EXPECT_FALSE(opened(geotiff_open(g, path), &message));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(g.tif, nullptr);
        EXPECT_FALSE(geotiff_image(g, 0, 1, 1));
    }
    // Not a TIFF at all (libtiff says why on standard error).
    write_file(dir.file("text.tif"), "not a tiff\n");
    GeoTiff g;
    std::string message;
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(opened(geotiff_open(g, dir.file("text.tif")), &message));
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(message, "Error opening input file.");
}

// A little-endian TIFF of 4 x 4 grey pixels, one row per strip, whose third strip lies
// past the end of the file: rows before it are read, the rest stay unfilled.
std::string tiff_with_strip_past_end()
{
    // The explicit length keeps the NUL, at which a plain string literal would end.
    std::string b("II*\0", 4);
    auto u16 = [&](uint16_t v) { b.push_back(char(v & 0xff)); b.push_back(char(v >> 8)); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i) & 0xff)); };
    u32(8);
    const uint16_t entries = 9;
    // The header takes 8 bytes, the entry count 2, nine entries 12 each and the next-directory
    // offset 4, so the directory ends at 122. The strip offsets follow there, the byte counts at
    // 138 and the pixels at 154.
    const uint32_t ifd_end = 8 + 2 + entries * 12 + 4;
    const uint32_t offsets_at = ifd_end, counts_at = ifd_end + 16, data_at = ifd_end + 32;
    u16(entries);
    // Tags have to come in ascending order. A value of up to 4 bytes sits in the entry itself, and
    // a short written as a little-endian 32-bit number has its bytes in the right place. The two
    // arrays of four longs need 16 bytes, so their entries hold an offset.
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        u16(tag); u16(type); u32(count); u32(value);
    };
    entry(256, 3, 1, 4);             // width
    entry(257, 3, 1, 4);             // length
    entry(258, 3, 1, 8);             // bits per sample
    entry(259, 3, 1, 1);             // no compression
    entry(262, 3, 1, 1);             // black is zero
    entry(273, 4, 4, offsets_at);    // strip offsets
    entry(277, 3, 1, 1);             // samples per pixel
    entry(278, 3, 1, 1);             // rows per strip
    entry(279, 4, 4, counts_at);     // strip byte counts
    u32(0);
    // Strips 0, 1 and 3 start at 154, 158 and 162, within the 166 bytes of the file; strip 2 at
    // 100154 does not. As the last strip is readable, the test can tell stopping at a failure from
    // skipping over it.
    u32(data_at); u32(data_at + 4); u32(data_at + 100000); u32(data_at + 8);
    u32(4); u32(4); u32(4); u32(4);
    for (int i = 0; i < 12; ++i)
        b.push_back(char(10 + i));
    return b;
}

TEST(GeoTiffLoader, UnreadableRowEndsTheReading)
{
    TempDir dir;
    write_file(dir.file("cut.tif"), tiff_with_strip_past_end());
    GeoTiff g;
    std::string message;
    ASSERT_TRUE(opened(geotiff_open(g, dir.file("cut.tif")), &message)) << message;
    ::testing::internal::CaptureStderr();
    RasterImagePtr img = image_or_null(geotiff_image(g, 0, 4, 1), &message);
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(img, nullptr);
    std::vector<uint8_t> want = {10, 11, 12, 13, 14, 15, 16, 17, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(img->pixels, want);
}

// A band the system will not give memory for is reported with the text, the file and the
// system's reason; the process goes on. The memory is refused for real: a child process with
// its address space capped just above what it uses.
TEST(GeoTiffLoader, ABandWithoutMemoryNamesTheFileAndTheReason)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "an address-space cap breaks the sanitizer's own mappings";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    GTEST_SKIP() << "an address-space cap breaks the sanitizer's own mappings";
#endif
#endif
    TempDir dir;
    Fixture f;
    f.width = 300000;   // 900 kB a row: the band of 8 rows needs 7 MB
    f.length = 8;
    f.samples = 3;
    f.photometric = PHOTOMETRIC_RGB;
    const std::string path = dir.file("wide.tif");
    ASSERT_NO_FATAL_FAILURE(write_tiff(path, f));
    GeoTiff g;
    std::string message;
    ASSERT_TRUE(opened(geotiff_open(g, path), &message)) << message;

    int out[2];
    ASSERT_EQ(::pipe(out), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(out[0]);
        long pages = 0;
        if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (4u << 20);
        const rlimit limit{cap, cap};
        std::string said = "no cap";
        if (pages > 0 && ::setrlimit(RLIMIT_AS, &limit) == 0) {
            RasterImagePtr img = image_or_null(geotiff_image(g, 0, int(f.length), 1), &said);
            if (img) said = "decoded";
        }
        (void)!::write(out[1], said.data(), said.size());
        ::_exit(0);
    }
    ::close(out[1]);
    std::string said;
    char buf[512];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) said.append(buf, size_t(n));
    ::close(out[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the loader did not survive";
    EXPECT_EQ(said, "Unable to allocate memory for scanline.\n" + path + "\n" + std::strerror(ENOMEM));
    geotiff_close(g);
}

TEST(GeoTiffLoader, TwoMapsOpenAtOnceAreTwoValues)
{
    TempDir dir;
    Fixture f;
    f.width = 5;
    write_tiff(dir.file("a.tif"), f);
    f.width = 9;
    write_tiff(dir.file("b.tif"), f);
    GeoTiff a, b;
    ASSERT_TRUE(geotiff_open(a, dir.file("a.tif")));
    ASSERT_TRUE(geotiff_open(b, dir.file("b.tif")));
    EXPECT_EQ(a.width, 5u);
    RasterImagePtr img = image_or_null(geotiff_image(b, 0, 2, 1));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 9);
    // Reopening one replaces it and leaves the other as it was.
    ASSERT_TRUE(geotiff_open(a, dir.file("b.tif")));
    EXPECT_EQ(a.width, 9u);
    geotiff_close(b);
    EXPECT_EQ(b.tif, nullptr);
    img = image_or_null(geotiff_image(a, 0, 2, 1));
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->width, 9);
    geotiff_close(a);
}

TEST(GeoTiffTool, DecodeWritesPpmOrRefuses)
{
    TempDir dir;
    Fixture f;
    f.bits = 4;
    f.photometric = PHOTOMETRIC_PALETTE;
    f.width = 3;
    f.length = 2;
    write_tiff(dir.file("p.tif"), f);
    auto r = run({ZARN_TOOL_BIN, "tiff", "decode", dir.file("p.tif"), dir.file("p.ppm")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string want = "P6\n3 2\n255\n";
    for (uint32_t y = 0; y < 2; ++y)
        for (uint32_t x = 0; x < 3; ++x) {
            uint8_t rgb[3];
            expected_rgb(f, x, y, rgb);
            // Appended with a length because a colour may contain a zero byte: pixel (0, 0) has
            // index 0, whose red is 0.
            want.append(reinterpret_cast<char *>(rgb), 3);
        }
    EXPECT_EQ(read_file(dir.file("p.ppm")), want);

    // With the same fixture made tiled, the tool must exit with 1, pass on the loader's text and
    // leave no output file behind.
    f.tiled = true;
    write_tiff(dir.file("t.tif"), f);
    r = run({ZARN_TOOL_BIN, "tiff", "decode", dir.file("t.tif"), dir.file("t.ppm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Unable to handle TIFF tiled images.\n");
    EXPECT_FALSE(zarn::test::file_exists(dir.file("t.ppm")));
}

}  // namespace
