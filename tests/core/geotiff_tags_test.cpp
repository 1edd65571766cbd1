// The loader's key directory check beside libgeotiff's key parser: for each directory, sound
// or broken in one way, the loader refuses exactly the files the parser cannot take, and the
// decoder says so without loading libgeotiff.
#include "raster/geotiff.h"
#include "raster/geotiff_tags.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>
#include <geotiffio.h>
#include <tiffio.h>
#include <xtiffio.h>

#include <cstdint>
#include <string>
#include <vector>

using zarn::test::file_exists;
using zarn::test::run;
using zarn::test::TempDir;

namespace {

constexpr uint16_t kShorts = 34735, kDoubles = 34736, kAscii = 34737;

struct KeyCase {
    const char *name;
    bool has_directory;
    std::vector<uint16_t> directory;   // header, then key, location, count, offset per key
    int doubles;                       // GeoDoubleParams values; -1: no such tag
    const char *ascii;                 // GeoAsciiParams; null: no such tag
    bool parses;                       // what libgeotiff's parser makes of it
};

// A header for `keys` keys and the entries.
std::vector<uint16_t> dir(uint16_t version, uint16_t keys, std::vector<uint16_t> entries)
{
    std::vector<uint16_t> d = {version, 1, 0, keys};
    d.insert(d.end(), entries.begin(), entries.end());
    return d;
}

// Keys with their value in the entry, `n` of them, the header saying `claimed`.
std::vector<uint16_t> local_keys(uint16_t claimed, unsigned n)
{
    std::vector<uint16_t> e;
    for (unsigned k = 0; k < n; ++k)
        e.insert(e.end(), {static_cast<uint16_t>(1024 + k), 0, 1, 1});
    return dir(1, claimed, e);
}

const KeyCase kCases[] = {
    {"no_directory", false, {}, -1, nullptr, true},
    {"sound_keys_of_every_kind", true, dir(1, 3, {1024, 0, 1, 2, 2049, kAscii, 7, 0, 2057, kDoubles, 1, 0}), 1,
     "WGS 84|", true},
    {"newer_version", true, dir(2, 0, {}), -1, nullptr, false},
    {"as_many_keys_as_the_parser_holds", true, local_keys(250, 250), -1, nullptr, true},
    {"more_keys_than_the_parser_holds", true, local_keys(251, 251), -1, nullptr, false},
    {"more_keys_claimed_than_written", true, local_keys(2, 1), -1, nullptr, false},
    {"entry_value_with_two_values", true, dir(1, 1, {1024, 0, 2, 1}), -1, nullptr, false},
    {"shorts_ending_at_the_directory_end", true, dir(1, 1, {3072, kShorts, 2, 8, 9, 9}), -1, nullptr, true},
    {"shorts_past_the_directory_end", true, dir(1, 1, {3072, kShorts, 2, 9, 9, 9}), -1, nullptr, false},
    {"doubles_past_their_tag", true, dir(1, 1, {2057, kDoubles, 2, 0}), 1, nullptr, false},
    {"doubles_without_their_tag", true, dir(1, 1, {2057, kDoubles, 1, 0}), -1, nullptr, false},
    {"more_doubles_than_the_parser_holds", true, dir(1, 0, {}), 1001, nullptr, false},
    {"ascii_without_its_tag", true, dir(1, 1, {2049, kAscii, 3, 0}), -1, nullptr, false},
    {"ascii_lacking_its_terminator", true, dir(1, 1, {2049, kAscii, 7, 0}), -1, "WGS 84", true},
    {"ascii_running_two_past_its_end", true, dir(1, 1, {2049, kAscii, 8, 0}), -1, "WGS 84", true},
    {"ascii_starting_past_its_end", true, dir(1, 1, {2049, kAscii, 1, 10}), -1, "WGS 84", false},
    {"value_in_an_unknown_tag", true, dir(1, 1, {1024, 256, 1, 0}), -1, nullptr, false},
};

// A one-pixel grey image with the case's GeoTIFF tags.
void write_fixture(const std::string &path, const KeyCase &c)
{
    TIFF *t = geotiff_tags_open(path.c_str(), "w");
    ASSERT_NE(t, nullptr);
    TIFFSetField(t, TIFFTAG_IMAGEWIDTH, 1);
    TIFFSetField(t, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, 1);
    if (c.has_directory) {
        ASSERT_TRUE(TIFFSetField(t, kShorts, static_cast<int>(c.directory.size()), c.directory.data()));
    }
    if (c.doubles >= 0) {
        std::vector<double> v(static_cast<size_t>(c.doubles), 6378137.0);
        ASSERT_TRUE(TIFFSetField(t, kDoubles, c.doubles, v.data()));
    }
    if (c.ascii) {
        ASSERT_TRUE(TIFFSetField(t, kAscii, c.ascii));
    }
    unsigned char grey = 77;
    ASSERT_EQ(TIFFWriteScanline(t, &grey, 0, 0), 1);
    TIFFClose(t);
}

bool libgeotiff_parses(const std::string &path)
{
    TIFF *t = XTIFFOpen(path.c_str(), "r");
    if (!t)
        return false;
    GTIF *g = GTIFNewEx(t, nullptr, nullptr);  // no error callback: the result is what counts
    if (g)
        GTIFFree(g);
    XTIFFClose(t);
    return g != nullptr;
}

class GeoKeyDirectory : public ::testing::TestWithParam<KeyCase> {};

TEST_P(GeoKeyDirectory, RefusedExactlyWhereLibgeotiffsParserFails)
{
    const KeyCase &c = GetParam();
    TempDir d;
    const std::string path = d.file("keys.tif");
    write_fixture(path, c);
    if (HasFatalFailure())
        return;
    EXPECT_EQ(libgeotiff_parses(path), c.parses) << "the case's expectation is not libgeotiff's";
    GeoTiff g;
    const Result<void> opened = geotiff_open(g, path);
    const std::string message = opened ? "" : opened.failure().Text();
    EXPECT_EQ(opened.ok(), c.parses) << message;
    if (!c.parses) {
        EXPECT_EQ(message, "Error opening GTIF Key parser.");
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GeoKeyDirectory, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The command line refuses the same file, writes nothing, and never loads libgeotiff or PROJ
// for it: a sound GeoTIFF decodes with neither.
TEST(GeoKeyDirectory, DecoderChecksKeysWithoutLibgeotiff)
{
    TempDir d;
    write_fixture(d.file("bad.tif"), kCases[2]);
    write_fixture(d.file("good.tif"), kCases[1]);
    if (HasFatalFailure())
        return;
    auto bad = run({"/usr/bin/env", "LD_DEBUG=files", ZARN_TOOL_BIN, "tiff", "decode", d.file("bad.tif"),
                    d.file("bad.ppm")});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Error opening GTIF Key parser.\n"), std::string::npos) << bad.err;
    EXPECT_FALSE(file_exists(d.file("bad.ppm")));
    auto good = run({"/usr/bin/env", "LD_DEBUG=files", ZARN_TOOL_BIN, "tiff", "decode", d.file("good.tif"),
                     d.file("good.ppm")});
    ASSERT_EQ(good.status, 0) << good.err;
    EXPECT_EQ(zarn::test::read_file(d.file("good.ppm")), std::string("P6\n1 1\n255\n") + std::string(3, char(77)));
#ifndef ZARN_SANITIZED
    for (const auto *r : {&bad, &good}) {
        EXPECT_EQ(r->err.find("libgeotiff"), std::string::npos);
        EXPECT_EQ(r->err.find("libproj"), std::string::npos);
    }
#endif
}

}  // namespace
