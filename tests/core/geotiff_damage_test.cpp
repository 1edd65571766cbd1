// GeoTIFFs whose data does not match what their header declares: a size the data could never
// fill is refused before anything is sized from it; a file cut short shows the rows it has
// and names the ones it lacks. Fixtures are written byte by byte, the directory first, so a
// cut leaves the header whole.
#include "raster/geotiff.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using zarn::test::file_exists;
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

struct HandTiff {
    uint32_t width = 64, length = 40, rows_per_strip = 4;
    uint16_t compression = 1;     // none
    uint32_t count = 0;           // declared bytes per strip; 0: width x rows_per_strip
    size_t data_kept = SIZE_MAX;  // bytes of strip data written (the file is cut after them)
};

// Pixel (x, y) of the fixture's grey rows.
uint8_t pixel(uint32_t x, uint32_t y)
{
    return static_cast<uint8_t>(x * 3 + y * 7);
}

std::string hand_tiff(const HandTiff &t)
{
    const uint32_t strips = (t.length + t.rows_per_strip - 1) / t.rows_per_strip;
    const uint32_t count = t.count ? t.count : t.width * t.rows_per_strip;
    std::string b("II*\0", 4);
    auto u16 = [&](uint16_t v) { b.push_back(char(v & 0xff)); b.push_back(char(v >> 8)); };
    auto u32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(char(v >> (8 * i) & 0xff)); };
    u32(8);
    const uint16_t entries = 9;
    const uint32_t ifd_end = 8 + 2 + entries * 12 + 4;
    const bool one = strips == 1;   // a single strip's offset and count sit in the entry itself
    const uint32_t offsets_at = ifd_end, counts_at = ifd_end + 4 * strips;
    const uint32_t data_at = one ? ifd_end : ifd_end + 8 * strips;
    u16(entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t n, uint32_t value) {
        u16(tag); u16(type); u32(n); u32(value);
    };
    entry(256, 4, 1, t.width);
    entry(257, 4, 1, t.length);
    entry(258, 3, 1, 8);
    entry(259, 3, 1, t.compression);
    entry(262, 3, 1, 1);   // black is zero
    entry(273, 4, strips, one ? data_at : offsets_at);
    entry(277, 3, 1, 1);
    entry(278, 4, 1, t.rows_per_strip);
    entry(279, 4, strips, one ? count : counts_at);
    u32(0);
    if (!one) {
        for (uint32_t s = 0; s < strips; ++s)
            u32(data_at + s * count);
        for (uint32_t s = 0; s < strips; ++s)
            u32(count);
    }
    std::string data;
    for (uint32_t y = 0; y < t.length && data.size() < t.data_kept; ++y)
        for (uint32_t x = 0; x < t.width && data.size() < t.data_kept; ++x)
            data.push_back(char(pixel(x, y)));
    return b + data.substr(0, std::min(data.size(), t.data_kept));
}

std::string expected_ppm_rows(const HandTiff &t, uint32_t rows)
{
    std::string s;
    for (uint32_t y = 0; y < rows; ++y)
        for (uint32_t x = 0; x < t.width; ++x)
            s.append(3, char(pixel(x, y)));
    return s;
}

}  // namespace

// Twenty thousand rows of twenty thousand pixels in one strip of 8 bytes: no scheme the
// loader reads could fill it. Refused with a message, in bounded memory, writing nothing.
TEST(GeoTiffDamage, SizeTheDataCannotFillIsRefused)
{
    TempDir dir;
    const struct {
        const char *name;
        uint16_t compression;
    } cases[] = {{"packbits", 32773}, {"lzw", 5}, {"deflate", 8}};
    // (libtiff itself takes a lone uncompressed strip's short count for a wrong one and
    // counts to the end of the file instead: such a file reads as cut, tested below.)
    for (const auto &c : cases) {
        HandTiff t;
        t.width = t.length = t.rows_per_strip = 20000;
        t.compression = c.compression;
        t.count = 8;
        t.data_kept = 8;
        const std::string bytes = hand_tiff(t);
        EXPECT_LT(bytes.size(), 200u);
        write_file(dir.file("big.tif"), bytes);
        GeoTiff g;
        std::string message;
        EXPECT_FALSE(opened(geotiff_open(g, dir.file("big.tif")), &message)) << c.name;
        EXPECT_EQ(message, "The image is larger than its data.") << c.name;

        auto r = run({ZARN_TOOL_BIN, "tiff", "decode", dir.file("big.tif"), dir.file("big.ppm")});
        EXPECT_EQ(r.status, 1) << c.name;
        EXPECT_EQ(r.err, "The image is larger than its data.\n") << c.name;
        EXPECT_LT(r.peak_kb, 100 * 1024) << c.name;
        EXPECT_FALSE(file_exists(dir.file("big.ppm"))) << c.name;
    }
}

// The same image declared whole but cut to 40 bytes of data, not one of its rows: refused
// like the one above. Cut to a tenth, it opens (the viewer shows what there is), and the
// tool refuses to blow it up to its declared size.
TEST(GeoTiffDamage, HugeImageCutShortStaysSmall)
{
    TempDir dir;
    HandTiff t;
    t.width = t.length = t.rows_per_strip = 20000;
    t.data_kept = 40;
    write_file(dir.file("cut.tif"), hand_tiff(t));
    GeoTiff g;
    std::string message;
    EXPECT_FALSE(opened(geotiff_open(g, dir.file("cut.tif")), &message));
    EXPECT_EQ(message, "The image is larger than its data.");

    t.width = t.length = t.rows_per_strip = 2000;
    t.data_kept = 2000 * 200 + 7;
    write_file(dir.file("tenth.tif"), hand_tiff(t));
    ASSERT_TRUE(opened(geotiff_open(g, dir.file("tenth.tif")), &message)) << message;
    EXPECT_EQ(g.decodable_rows, 200u);
    auto r = run({ZARN_TOOL_BIN, "tiff", "decode", dir.file("tenth.tif"), dir.file("cut.ppm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("damaged image: its data holds at most 200 of 2000 rows"), std::string::npos) << r.err;
    EXPECT_LT(r.peak_kb, 100 * 1024);
    EXPECT_FALSE(file_exists(dir.file("cut.ppm")));
}

// A file cut inside its sixth strip of four rows: rows 0-19 are read and written, the rest
// are named as missing and the run fails.
TEST(GeoTiffDamage, CutFileNamesItsMissingRows)
{
    TempDir dir;
    HandTiff t;
    t.data_kept = 64 * 4 * 5 + 100;
    write_file(dir.file("cut.tif"), hand_tiff(t));
    GeoTiff g;
    std::string message;
    ASSERT_TRUE(opened(geotiff_open(g, dir.file("cut.tif")), &message)) << message;
    ::testing::internal::CaptureStderr();
    RasterImagePtr img = image_or_null(geotiff_image(g, 0, 40, 1), &message);
    ::testing::internal::GetCapturedStderr();
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(g.unread_row, 20);
    EXPECT_EQ(img->pixels[19 * 64 + 5], pixel(5, 19));
    // A band wholly before the cut reads whole.
    img = image_or_null(geotiff_image(g, 4, 12, 1), &message);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(g.unread_row, -1);

    auto r = run({ZARN_TOOL_BIN, "tiff", "decode", dir.file("cut.tif"), dir.file("cut.ppm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("damaged image: rows 20-39 missing"), std::string::npos) << r.err;
    const std::string ppm = read_file(dir.file("cut.ppm"));
    const std::string head = "P6\n64 40\n255\n";
    EXPECT_EQ(ppm.size(), head.size() + size_t{64} * 40 * 3);
    EXPECT_EQ(ppm.substr(0, head.size() + size_t{64} * 20 * 3), head + expected_ppm_rows(t, 20));

    // The whole file decodes whole.
    write_file(dir.file("whole.tif"), hand_tiff(HandTiff{}));
    r = run({ZARN_TOOL_BIN, "tiff", "decode", dir.file("whole.tif"), dir.file("whole.ppm")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(read_file(dir.file("whole.ppm")), head + expected_ppm_rows(t, 40));
}

// Bands after the first reuse the first one's buffers: a file cut in its second band gives
// zeros for every row it lacks, never the rows an earlier band left there.
TEST(GeoTiffDamage, RowsPastACutInALaterBandAreZero)
{
    TempDir dir;
    HandTiff t;
    t.length = 600;
    t.data_kept = 64 * 300 + 10;   // rows 0-299 whole, and ten bytes of row 300's strip
    write_file(dir.file("cut.tif"), hand_tiff(t));
    auto r = run({ZARN_TOOL_BIN, "tiff", "decode", dir.file("cut.tif"), dir.file("cut.ppm")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("damaged image: rows 300-599 missing"), std::string::npos) << r.err;
    const std::string head = "P6\n64 600\n255\n";
    EXPECT_EQ(read_file(dir.file("cut.ppm")),
              head + expected_ppm_rows(t, 300) + std::string(size_t{64} * 300 * 3, '\0'));

    // The loader's own reuse: a band read into an earlier band's image.
    GeoTiff g;
    std::string message;
    ASSERT_TRUE(opened(geotiff_open(g, dir.file("cut.tif")), &message)) << message;
    RasterImagePtr img = image_or_null(geotiff_image(g, 260, 300, 1), &message);
    ASSERT_NE(img, nullptr);
    img = image_or_null(geotiff_image(g, 290, 310, 1, std::move(img)), &message);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(g.unread_row, 300);
    ASSERT_EQ(img->height, 20);
    ASSERT_EQ(img->pixels.size(), size_t{64} * 20);
    for (uint32_t y = 0; y < 20; ++y)
        for (uint32_t x = 0; x < 64; ++x)
            ASSERT_EQ(img->pixels[y * 64 + x], y < 10 ? pixel(x, 290 + y) : 0) << x << "," << y;
}
