// The real GeoTIFFs decode to the same pixels through zarn-tool as through GDAL.
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

using zarn::test::data_path;
using zarn::test::have_program;
using zarn::test::read_file;
using zarn::test::run;
using zarn::test::TempDir;

namespace {

// Width stays 0 until a parse has passed its checks, so a nonzero width also means rgb holds
// exactly width x height x 3 bytes.
struct Pnm {
    int width = 0, height = 0;
    std::string rgb;  // width x height x 3
};

// Reads binary P6 (or P5, widened to RGB) with a maximum of 255; width 0 when malformed.
Pnm parse_pnm(const std::string &bytes)
{
    Pnm img;
    size_t pos = 2;
    // Skips white space and whole '#' comment lines, then reads digits and stops on the byte after
    // the last one. With no digit there it returns 0.
    auto number = [&]() {
        while (pos < bytes.size() && (std::isspace(static_cast<unsigned char>(bytes[pos])) || bytes[pos] == '#')) {
            if (bytes[pos] == '#')
                pos = bytes.find('\n', pos);
            else
                ++pos;
        }
        long v = 0;
        while (pos < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[pos])))
            v = v * 10 + (bytes[pos++] - '0');
        return v;
    };
    if (bytes.size() < 2 || bytes[0] != 'P' || (bytes[1] != '6' && bytes[1] != '5'))
        return img;
    const bool grey = bytes[1] == '5';
    long w = number(), h = number(), max = number();
    // Skipping just one byte matters: a first sample of 0x20 or 0x0A would otherwise be taken for
    // white space.
    ++pos;  // the single white-space byte before the samples
    const size_t n = static_cast<size_t>(w) * h * (grey ? 1 : 3);
    // The samples must end exactly at the end of the data, so short files and trailing bytes both
    // fail. A 2x1 P6 with the header "P6\n2 1\n255\n" has pos 11 and n 6, and must be 17 bytes
    // long.
    if (max != 255 || pos + n != bytes.size())
        return img;
    img.width = static_cast<int>(w);
    img.height = static_cast<int>(h);
    if (grey) {
        for (size_t i = 0; i < n; ++i)
            img.rgb.append(3, bytes[pos + i]);
    } else {
        img.rgb = bytes.substr(pos);
    }
    return img;
}

class GeoTiffXcheck : public ::testing::TestWithParam<const char *> {};

TEST_P(GeoTiffXcheck, SamePixelsAsGdal)
{
    const std::string rel = std::string("geotiff/") + GetParam();
    ZARN_REQUIRE_DATA(rel);
    if (!have_program("gdal_translate") || !have_program("gdalinfo"))
        GTEST_SKIP() << "gdal_translate not installed";
    const std::string tif = data_path(rel);
    TempDir dir;

    auto ours = run({ZARN_TOOL_BIN, "tiff", "decode", tif, dir.file("zarn.ppm")});
    ASSERT_EQ(ours.status, 0) << ours.err;

    // GDAL writes what the file holds: palettes are expanded, and only the three colour
    // bands go out (the loader shows the first three samples and skips a fourth).
    auto info = run({"gdalinfo", tif});
    ASSERT_EQ(info.status, 0) << info.err;
    std::vector<std::string> args = {"gdal_translate", "-q", "-of", "PNM"};
    // A single-band file without a palette gets neither option; GDAL then writes P5, which
    // parse_pnm widens to RGB.
    if (info.out.find("Color Table") != std::string::npos)
        args.insert(args.end(), {"-expand", "rgb"});
    else if (info.out.find("Band 3 ") != std::string::npos)
        args.insert(args.end(), {"-b", "1", "-b", "2", "-b", "3"});
    args.insert(args.end(), {tif, dir.file("gdal.ppm")});
    auto gdal = run(args);
    ASSERT_EQ(gdal.status, 0) << gdal.err;

    Pnm a = parse_pnm(read_file(dir.file("zarn.ppm")));
    Pnm b = parse_pnm(read_file(dir.file("gdal.ppm")));
    ASSERT_GT(a.width, 0);
    ASSERT_GT(b.width, 0);
    // Equal dimensions make both rgb strings equally long, which the loop below relies on when it
    // indexes b by a's size.
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    size_t differing = 0, first = std::string::npos;
    // The post-increment yields 0 only at the first mismatch, so first keeps that pixel while
    // differing counts every unequal sample. Sample 7 is pixel 2, reported as 0,1 in an image two
    // pixels wide.
    for (size_t i = 0; i < a.rgb.size(); ++i)
        if (a.rgb[i] != b.rgb[i] && differing++ == 0)
            first = i / 3;
    EXPECT_EQ(differing, 0u) << "first differing pixel " << (first % a.width) << "," << (first / a.width);
}

INSTANTIATE_TEST_SUITE_P(RealFiles, GeoTiffXcheck,
                         ::testing::Values("o39075g2.tif", "CoastwatchSST-geotiff.tif"),
                         [](const auto &info) {
                             // GoogleTest takes only letters, digits and underscores in parameter
                             // names, so "o39075g2.tif" becomes "o39075g2_tif".
                             std::string n = info.param;
                             for (char &c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return n;
                         });

}  // namespace
