// A TIFF with geo keys is a map by itself: named in [Maps] current it opens without a
// description, tiled or stripped, in any codec, and the map area shows exactly GDAL's decode.
// A TIFF without keys and without a description says how to calibrate it.
#include "tests/testutil/gcp_fixture.h"
#include "tests/window/raster_reference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace zarn::test;

namespace {

struct KeyedCase {
    const char *label;
    std::vector<std::string> make;   // the program and options making k.tif from the real GeoTIFF
};
void PrintTo(const KeyedCase &c, std::ostream *os) { *os << c.label; }

class KeyedGeoTiff : public ::testing::TestWithParam<KeyedCase> {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb") || !have_program("gdal_translate") || !have_program("gdalwarp"))
            GTEST_SKIP() << "needs Xvfb, gdal_translate and gdalwarp";
        source = data_path("geotiff/CoastwatchSST-geotiff.tif");
        if (source.empty()) GTEST_SKIP() << "real GeoTIFF not found";
        x = std::make_unique<XServer>();
    }

    void start(const std::string &current)
    {
        write_file(maps.file("map.db"), "");
        Viewer::Options o;
        o.mapdir = maps.path();
        o.sections = "[Maps]\r\ncurrent=" + current + "\r\n";
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        draw = viewer->widget_window("draw_w");
        ASSERT_NE(draw, 0u);
        if (const XWindow s = x->find_by_instance("splash")) {
            const Rect r = x->geometry(s);
            x->click(r.x + r.width / 2, r.y + r.height / 2);
            ASSERT_TRUE(wait_until([&] { return !x->viewable(s); })) << "the splash stays";
        }
    }

    std::string source;
    std::unique_ptr<XServer> x;
    TempDir maps, work;
    std::unique_ptr<Viewer> viewer;
    XWindow draw = 0;
};

}  // namespace

TEST_P(KeyedGeoTiff, OpensByItsKeysAndShowsWhatGdalDecodes)
{
    std::vector<std::string> argv = GetParam().make;
    argv.push_back(source);
    argv.push_back(maps.file("k.tif"));
    const RunResult made = run(argv);
    ASSERT_EQ(made.status, 0) << made.err;
    ASSERT_NO_FATAL_FAILURE(start("k.tif"));
    ASSERT_TRUE(wait_until([&] { return x->title(viewer->main_window()) == "Kelvor Map Viewer - [k.tif]"; }))
        << x->title(viewer->main_window()) << viewer->output();
    int w = 0, h = 0;
    ASSERT_TRUE(gdal_size(maps.file("k.tif"), w, h));
    const Rect v = x->geometry(draw);
    std::string error;
    const MapWindow ref = gdal_window(maps.file("k.tif"), 0, 0, v.width * 4, v.height * 4, w, h,
                                      {"-b", "1", "-b", "2", "-b", "3"}, work.path(), error);
    ASSERT_EQ(error, "");
    std::string why;
    if (!wait_until([&] { return (why = raster_view_mismatch(x->capture(v), ref, 0, 0, 4, w, h)).empty(); },
                    milliseconds(40000), milliseconds(100)))
        viewer->save_screenshot(std::string("keyed-") + GetParam().label);
    EXPECT_EQ(why, "");
    EXPECT_TRUE(wait_until([&] { return viewer->profile_value("Maps", "current") == "k.tif"; }));
}

INSTANTIATE_TEST_SUITE_P(
    Made, KeyedGeoTiff,
    ::testing::Values(
        KeyedCase{"utm_tiled_deflate",
                  {"gdalwarp", "-q", "-t_srs", "EPSG:32616", "-co", "TILED=YES", "-co", "COMPRESS=DEFLATE"}},
        KeyedCase{"mercator_strips_lzw", {"gdal_translate", "-q", "-co", "COMPRESS=LZW"}},
        KeyedCase{"jpeg_ycbcr_tiles",
                  {"gdal_translate", "-q", "-co", "TILED=YES", "-co", "COMPRESS=JPEG", "-co", "PHOTOMETRIC=YCBCR"}},
        KeyedCase{"separate_planes_zstd",
                  {"gdal_translate", "-q", "-co", "INTERLEAVE=BAND", "-co", "COMPRESS=ZSTD", "-co", "TILED=YES"}},
        KeyedCase{"bigtiff_packbits", {"gdal_translate", "-q", "-co", "BIGTIFF=YES", "-co", "COMPRESS=PACKBITS"}}),
    [](const auto &info) { return std::string(info.param.label); });

using UnkeyedGeoTiff = KeyedGeoTiff;

TEST_F(UnkeyedGeoTiff, SaysHowToCalibrateIt)
{
    const std::string quad = data_path("geotiff/o39075g2.tif");
    if (quad.empty()) GTEST_SKIP() << "real GeoTIFF not found";
    std::filesystem::create_symlink(quad, maps.file("quad.tif"));
    ASSERT_NO_FATAL_FAILURE(start("quad.tif"));
    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << "no error dialog";
    for (const char *line : {"This TIFF has no geo keys", "Write a description file"})
        EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(err), line).has_value(); }))
            << "not shown: " << line;
    EXPECT_TRUE(viewer->running());
}

// Two control points cannot place a map (GDAL needs three as well): the message says so,
// and how to calibrate it.
TEST_F(UnkeyedGeoTiff, TooFewControlPointsSaySo)
{
    ASSERT_EQ(make_gcp_geotiff(source, maps.file("two.tif"), {{0, 0}, {512, 402}}, "EPSG:4326"), "");
    ASSERT_NO_FATAL_FAILURE(start("two.tif"));
    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << "no error dialog";
    for (const char *line : {"placed only by ground control points", "It has 2 control points", "Write a description file"})
        EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(err), line).has_value(); }))
            << "not shown: " << line;
    EXPECT_TRUE(viewer->running());
}

// A description still places a TIFF, keys or none: a tiled one (which the strip loader
// cannot take) opens under its description's title and shows GDAL's decode.
TEST_F(UnkeyedGeoTiff, ADescribedTiledTiffOpensUnderItsDescription)
{
    const RunResult made = run({"gdal_translate", "-q", "-co", "TILED=YES", "-co", "BLOCKXSIZE=128",
                                "-co", "BLOCKYSIZE=64", "-co", "COMPRESS=LZW", source, maps.file("t.tif")});
    ASSERT_EQ(made.status, 0) << made.err;
    write_file(maps.file("t.des"), "Tiled described\nt.tif\nDRG\n383000N0763000W, 0, 0\n370000N0750000W, 500, 400\n\n");
    ASSERT_NO_FATAL_FAILURE(start("t.des"));
    ASSERT_TRUE(wait_until([&] { return x->title(viewer->main_window()) == "Kelvor Map Viewer - [Tiled described]"; }))
        << x->title(viewer->main_window());
    int w = 0, h = 0;
    ASSERT_TRUE(gdal_size(maps.file("t.tif"), w, h));
    const Rect v = x->geometry(draw);
    std::string error;
    const MapWindow ref = gdal_window(maps.file("t.tif"), 0, 0, v.width * 4, v.height * 4, w, h,
                                      {"-b", "1", "-b", "2", "-b", "3"}, work.path(), error);
    ASSERT_EQ(error, "");
    std::string why;
    EXPECT_TRUE(wait_until([&] { return (why = raster_view_mismatch(x->capture(v), ref, 0, 0, 4, w, h)).empty(); },
                           milliseconds(40000), milliseconds(100)))
        << why;
}

// The Orientation tag does not turn the map: it shows GDAL's decode, the pixels in the
// order the file stores them (here tagged as turned a quarter, tiled).
TEST_F(UnkeyedGeoTiff, ATiffTaggedWithAnotherOrientationShowsGdalsDecode)
{
    if (!have_program("tiffset")) GTEST_SKIP() << "needs libtiff's tiffset";
    const std::string tif = maps.file("o.tif");
    RunResult r = run({"gdal_translate", "-q", "-co", "TILED=YES", "-co", "BLOCKXSIZE=64", "-co", "BLOCKYSIZE=64",
                       source, tif});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"tiffset", "-s", "274", "6", tif});
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_NO_FATAL_FAILURE(start("o.tif"));
    ASSERT_TRUE(wait_until([&] { return x->title(viewer->main_window()) == "Kelvor Map Viewer - [o.tif]"; }))
        << x->title(viewer->main_window()) << viewer->output();
    int w = 0, h = 0;
    ASSERT_TRUE(gdal_size(tif, w, h));
    const Rect v = x->geometry(draw);
    std::string error;
    const MapWindow ref =
        gdal_window(tif, 0, 0, v.width * 4, v.height * 4, w, h, {"-b", "1", "-b", "2", "-b", "3"}, work.path(), error);
    ASSERT_EQ(error, "");
    std::string why;
    if (!wait_until([&] { return (why = raster_view_mismatch(x->capture(v), ref, 0, 0, 4, w, h)).empty(); },
                    milliseconds(40000), milliseconds(100)))
        viewer->save_screenshot("oriented");
    EXPECT_EQ(why, "");
}
