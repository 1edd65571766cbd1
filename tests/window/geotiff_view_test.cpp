// GeoTIFF maps in the viewer: a description whose third line is "DRG" opens its TIFF at
// zoom 4, and the map area shows exactly GDAL's decode of the first three samples taken every
// 4th pixel; bilevel, grey and palette TIFFs show the colour their photometric gives each
// sample; refused TIFFs say why. A description with an empty second line is a vector map,
// whose driver is not in the viewer yet: opening one only rings the bell, and the viewer
// carries on.
#include "tests/window/raster_reference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

using namespace zarn::test;

namespace {

struct TiffCase {
    const char *label;
    const char *file;   // in the real-data geotiff folder
    const char *title;
};
void PrintTo(const TiffCase &c, std::ostream *os) { *os << c.label; }

class GeoTiffFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb") || !have_program("gdal_translate") || !have_program("gdalinfo"))
            GTEST_SKIP() << "needs Xvfb, gdal_translate and gdalinfo";
        x = std::make_unique<XServer>();
    }

    // Links real GeoTIFF `file` into the map directory with a description `des` naming it.
    bool add_geotiff(const std::string &file, const std::string &des, const std::string &title)
    {
        const std::string tif = data_path("geotiff/" + file);
        if (tif.empty()) return false;
        std::filesystem::create_symlink(tif, maps.file(file));
        write_file(maps.file(des), title + "\n" + file + "\nDRG\n" +
                                       "383000N0763000W, 0, 0\n370000N0750000W, 500, 400\n\n");
        return true;
    }

    void start(const std::string &current, const std::string &db = "")
    {
        write_file(maps.file("map.db"), db);
        Viewer::Options o;
        o.mapdir = maps.path();
        o.sections = "[Maps]\r\ncurrent=" + current + "\r\n";
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        draw = viewer->widget_window("draw_w");
        ASSERT_NE(draw, 0u);
        // The start-up splash lies over the map area for three seconds; a click sends it away.
        if (const XWindow s = x->find_by_instance("splash")) {
            const Rect r = x->geometry(s);
            x->click(r.x + r.width / 2, r.y + r.height / 2);
            ASSERT_TRUE(wait_until([&] { return !x->viewable(s); })) << "the splash stays";
        }
    }

    bool titled(const std::string &title)
    {
        return wait_until([&] {
            return x->title(viewer->main_window()) == "Kelvor Map Viewer - [" + title + "]";
        });
    }

    // Waits until the view shows `file` of the map directory at `zoom` from (ox, oy); the
    // mismatch otherwise.
    std::string shows(const std::string &file, int ox, int oy, int zoom)
    {
        int w = 0, h = 0;
        if (!gdal_size(maps.file(file), w, h)) return "gdalinfo cannot read " + file;
        const Rect v = x->geometry(draw);
        std::string error;
        const MapWindow ref = gdal_window(maps.file(file), ox, oy, v.width * zoom, v.height * zoom,
                                          w, h, {"-b", "1", "-b", "2", "-b", "3"}, work.path(), error);
        if (!error.empty()) return error;
        std::string why;
        if (!wait_until([&] {
                return (why = raster_view_mismatch(x->capture(v), ref, ox, oy, zoom, w, h)).empty();
            }, milliseconds(40000), milliseconds(100)))
            viewer->save_screenshot("geotiff-" + file);
        return why;
    }
    std::string shows_at_zoom4(const std::string &file) { return shows(file, 0, 0, 4); }

    // The toolbar's Zoom In button (the ninth one shown).
    void zoom_in()
    {
        const std::vector<XWindow> tools = viewer->toolbar_buttons();
        ASSERT_EQ(tools.size(), 12u);
        const Rect r = x->geometry(tools[8]);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        x->move(1015, 760);   // away, so no tool help covers the map
    }

    // File, Open..., then a double click on the map named `name`.
    void choose_map(const std::string &name)
    {
        x->point_into(draw);
        x->key("ctrl+o");
        const XWindow dialog = x->wait_window("Select a Map");
        ASSERT_NE(dialog, 0u);
        std::optional<Rect> at;
        ASSERT_TRUE(wait_until([&] { return (at = x->find_text(x->capture(dialog), name)).has_value(); }))
            << "no entry " << name;
        const Rect d = x->geometry(dialog);
        const int cx = d.x + at->x + at->width / 2, cy = d.y + at->y + at->height / 2;
        x->click(cx, cy);
        x->click(cx, cy);
        ASSERT_TRUE(wait_until([&] { return !x->exists(dialog) || !x->viewable(dialog); }));
    }

    std::unique_ptr<XServer> x;
    TempDir maps, work;
    std::unique_ptr<Viewer> viewer;
    XWindow draw = 0;
};

class GeoTiffView : public GeoTiffFixture, public ::testing::WithParamInterface<TiffCase> {};

}  // namespace

TEST_P(GeoTiffView, OpensAtZoom4AsGdalDecodesItAndZoomsInByTheRasterRules)
{
    const TiffCase &c = GetParam();
    if (!add_geotiff(c.file, "map.des", c.title)) GTEST_SKIP() << "real GeoTIFF not found: " << c.file;
    ASSERT_NO_FATAL_FAILURE(start("map.des"));
    ASSERT_TRUE(titled(c.title)) << x->title(viewer->main_window());
    ASSERT_EQ(shows_at_zoom4(c.file), "");
    EXPECT_TRUE(wait_until([&] { return viewer->profile_value("Maps", "current") == "map.des"; }));

    // One step in at zoom 3 moves the origin by half a view only where the map does not fit.
    int w = 0, h = 0;
    ASSERT_TRUE(gdal_size(maps.file(c.file), w, h));
    const Rect v = x->geometry(draw);
    const int bells = x->bells();
    zoom_in();
    EXPECT_EQ(shows(c.file, w > v.width * 3 ? v.width / 2 : 0, h > v.height * 3 ? v.height / 2 : 0, 3),
              "");
    EXPECT_EQ(x->bells(), bells);
}

INSTANTIATE_TEST_SUITE_P(
    RealGeoTiffs, GeoTiffView,
    ::testing::Values(
        // 3 samples a pixel in 8-row strips.
        TiffCase{"coastwatch_rgb", "CoastwatchSST-geotiff.tif", "Coastwatch SST"},
        // A USGS quadrangle: 4 samples a pixel (the fourth is alpha) in 22-row strips.
        TiffCase{"drg_rgba", "o39075g2.tif", "Quadrangle o39075g2"}),
    [](const auto &info) { return std::string(info.param.label); });

using VectorDescription = GeoTiffFixture;

TEST_F(VectorDescription, EmptySecondLineOpensAsAVectorMapThatZoomsItself)
{
    if (!add_geotiff("CoastwatchSST-geotiff.tif", "coast.des", "Coastwatch SST"))
        GTEST_SKIP() << "real GeoTIFF not found";
    write_file(maps.file("vector.des"), "Vector test\n\n\n383000N0763000W, 0, 0\n"
                                        "370000N0750000W, 500, 400\n\n");
    // The vector data directory holds an empty index: nothing to draw but the background.
    std::filesystem::create_directories(maps.file("vmap"));
    write_file(maps.file("vmap/index"), "");
    ASSERT_NO_FATAL_FAILURE(start("coast.des", "coast.des Coastwatch SST\nvector.des Vector test\n"));
    ASSERT_TRUE(titled("Coastwatch SST"));
    ASSERT_EQ(shows_at_zoom4("CoastwatchSST-geotiff.tif"), "");

    const int bells = x->bells();
    ASSERT_NO_FATAL_FAILURE(choose_map("Vector test"));
    EXPECT_TRUE(titled("Vector test")) << x->title(viewer->main_window());
    // The vector driver opens it: it is recorded as the current map, and the map area shows
    // the vector background instead of the picture.
    EXPECT_TRUE(wait_until([&] { return viewer->profile_value("Maps", "current") == "vector.des"; }));
    const Rgb background{0xd6, 0xe3, 0xff};
    EXPECT_TRUE(wait_until([&] { return x->capture(x->geometry(draw)).count(background) > 1000; }));
    // The zoom commands go to the vector driver, which zooms without a bell.
    const XWindow menu = viewer->widget_window("view");
    ASSERT_NE(menu, 0u);
    const Rect m = x->geometry(menu);
    x->click(m.x + m.width / 2, m.y + m.height / 2);
    XWindow item = 0;
    ASSERT_TRUE(wait_until([&] {
        item = viewer->widget_window("In 1 Mag", true);
        return item && x->viewable(item);
    }));
    const Rect r = x->geometry(item);
    x->click(r.x + r.width / 2, r.y + r.height / 2);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(item); }));
    x->sync();
    EXPECT_EQ(x->bells(), bells);
    EXPECT_TRUE(viewer->running()) << viewer->output();

    // The GeoTIFF opens again afterwards, its file reopened.
    ASSERT_NO_FATAL_FAILURE(choose_map("Coastwatch SST"));
    EXPECT_TRUE(titled("Coastwatch SST"));
    EXPECT_EQ(shows_at_zoom4("CoastwatchSST-geotiff.tif"), "");
    EXPECT_TRUE(viewer->running());
}

// TIFFs the loaders refuse, chosen in Select a Map: the error dialog names the reason, the
// map is not shown as a GeoTIFF and is not recorded, and the viewer carries on.
struct RefusedCase {
    const char *label;
    std::vector<std::string> make;   // gdal_translate options making the file (none: no file)
    std::vector<std::string> lines;  // lines of the message
};
void PrintTo(const RefusedCase &c, std::ostream *os) { *os << c.label; }

class RefusedGeoTiff : public GeoTiffFixture, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedGeoTiff, ShowsTheReasonAndOpensNothing)
{
    const RefusedCase &c = GetParam();
    if (!add_geotiff("CoastwatchSST-geotiff.tif", "coast.des", "Coastwatch SST"))
        GTEST_SKIP() << "real GeoTIFF not found";
    const std::string source = maps.file("CoastwatchSST-geotiff.tif");
    if (!c.make.empty()) {
        // Options for gdal_translate of the real GeoTIFF, or a whole command making the file.
        const bool command = c.make.front().starts_with("gdal_");
        std::vector<std::string> argv;
        if (!command) argv = {"gdal_translate", "-q"};
        argv.insert(argv.end(), c.make.begin(), c.make.end());
        if (!command) argv.push_back(source);
        argv.push_back(maps.file("bad.tif"));
        const RunResult r = run(argv);
        ASSERT_EQ(r.status, 0) << r.err;
    }
    write_file(maps.file("bad.des"), "Refused map\nbad.tif\nDRG\n383000N0763000W, 0, 0\n"
                                     "370000N0750000W, 500, 400\n\n");
    ASSERT_NO_FATAL_FAILURE(start("coast.des", "coast.des Coastwatch SST\nbad.des Refused map\n"));
    ASSERT_TRUE(titled("Coastwatch SST"));
    ASSERT_EQ(shows_at_zoom4("CoastwatchSST-geotiff.tif"), "");
    ASSERT_NO_FATAL_FAILURE(choose_map("Refused map"));
    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << "no error dialog";
    for (const std::string &line : c.lines)
        EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(err), line).has_value(); }))
            << "not shown: " << line;
    EXPECT_TRUE(viewer->running());
    EXPECT_EQ(viewer->profile_value("Maps", "current"), "coast.des");

    // Once the message is dismissed, the GeoTIFF that loads opens as before.
    std::optional<Rect> ok;
    ASSERT_TRUE(wait_until([&] { return (ok = x->find_text(x->capture(err), "OK")).has_value(); }));
    const Rect e = x->geometry(err);
    x->click(e.x + ok->x + ok->width / 2, e.y + ok->y + ok->height / 2);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));
    ASSERT_NO_FATAL_FAILURE(choose_map("Coastwatch SST"));
    EXPECT_TRUE(titled("Coastwatch SST"));
    EXPECT_EQ(shows_at_zoom4("CoastwatchSST-geotiff.tif"), "");
}

INSTANTIATE_TEST_SUITE_P(
    GeoTiff, RefusedGeoTiff,
    ::testing::Values(
        RefusedCase{"missing", {}, {"Error opening input file."}},
        // 2^31 pixels and more are refused before anything is decoded (a sparse file).
        RefusedCase{"too_large", {"gdal_create", "-q", "-outsize", "65536", "32768", "-bands", "1", "-co", "TILED=YES",
                                  "-co", "SPARSE_OK=TRUE"},
                    {"The image is too large: 65536 x 32768 pixels"}}),
    [](const auto &info) { return std::string(info.param.label); });

// Grey, bilevel and palette TIFFs made from one pattern of sample values: each shows the
// colour its photometric interpretation gives a value.
struct KindCase {
    const char *label;
    int levels;                        // 2 to the power of the bits per sample
    std::vector<std::string> options;  // gdal_translate creation options
    bool palette;                      // written through a colour table
    Rgb (*colour)(int value);          // what a sample value must look like
};
void PrintTo(const KindCase &c, std::ostream *os) { *os << c.label; }

Rgb palette_entry(int i) { return {uint8_t(16 * i), uint8_t(255 - 16 * i), uint8_t(i * 37 % 256)}; }

class GeoTiffKinds : public GeoTiffFixture, public ::testing::WithParamInterface<KindCase> {};

TEST_P(GeoTiffKinds, EachSampleShowsTheColourOfItsPhotometricInterpretation)
{
    const KindCase &c = GetParam();
    const int w = 256, h = 192;
    auto value = [&](int x, int y) { return (x / 8 + 3 * (y / 8)) % c.levels; };
    std::string pgm = "P5\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) pgm += char(value(x, y));
    write_file(work.file("source.pgm"), pgm);
    std::string source = work.file("source.pgm");
    if (c.palette) {
        // A VRT over the values that gives them a colour table.
        const RunResult vrt = run({"gdal_translate", "-q", "-of", "VRT", source, work.file("source.vrt")});
        ASSERT_EQ(vrt.status, 0) << vrt.err;
        std::string text = read_file(work.file("source.vrt"));
        std::string table = "<ColorInterp>Palette</ColorInterp><ColorTable>";
        for (int i = 0; i < c.levels; ++i) {
            const Rgb e = palette_entry(i);
            table += "<Entry c1=\"" + std::to_string(e.r) + "\" c2=\"" + std::to_string(e.g) +
                     "\" c3=\"" + std::to_string(e.b) + "\" c4=\"255\"/>";
        }
        table += "</ColorTable>";
        const auto at = text.find("<ColorInterp>Gray</ColorInterp>");
        ASSERT_NE(at, std::string::npos) << text;
        text.replace(at, std::string("<ColorInterp>Gray</ColorInterp>").size(), table);
        write_file(work.file("source.vrt"), text);
        source = work.file("source.vrt");
    }
    std::vector<std::string> argv = {"gdal_translate", "-q"};
    for (const std::string &o : c.options) argv.insert(argv.end(), {"-co", o});
    argv.insert(argv.end(), {source, maps.file("kind.tif")});
    const RunResult made = run(argv);
    ASSERT_EQ(made.status, 0) << made.err;
    write_file(maps.file("kind.des"), std::string("Kind ") + c.label + "\nkind.tif\nDRG\n"
                                     "383000N0763000W, 0, 0\n370000N0750000W, 256, 192\n\n");
    ASSERT_NO_FATAL_FAILURE(start("kind.des"));
    ASSERT_TRUE(titled(std::string("Kind ") + c.label));

    MapWindow want;
    want.width = w;
    want.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb e = c.colour(value(x, y));
            want.rgb += {char(e.r), char(e.g), char(e.b)};
        }
    const Rect v = x->geometry(draw);
    std::string why;
    EXPECT_TRUE(wait_until([&] {
        return (why = raster_view_mismatch(x->capture(v), want, 0, 0, 4, w, h)).empty();
    })) << why;
}

INSTANTIATE_TEST_SUITE_P(
    GeoTiff, GeoTiffKinds,
    ::testing::Values(
        KindCase{"bilevel_white_is_zero", 2, {"NBITS=1", "PHOTOMETRIC=MINISWHITE"}, false,
                 [](int v) { return v ? Rgb{0, 0, 0} : Rgb{255, 255, 255}; }},
        KindCase{"bilevel_black_is_zero", 2, {"NBITS=1"}, false,
                 [](int v) { return v ? Rgb{255, 255, 255} : Rgb{0, 0, 0}; }},
        KindCase{"grey_4_bit", 16, {"NBITS=4"}, false,
                 [](int v) { const uint8_t g = uint8_t(255 * v / 15); return Rgb{g, g, g}; }},
        KindCase{"grey_8_bit", 256, {}, false,
                 [](int v) { return Rgb{uint8_t(v), uint8_t(v), uint8_t(v)}; }},
        KindCase{"grey_8_bit_white_is_zero", 256, {"PHOTOMETRIC=MINISWHITE"}, false,
                 [](int v) { return Rgb{uint8_t(255 - v), uint8_t(255 - v), uint8_t(255 - v)}; }},
        KindCase{"palette_4_bit", 16, {"NBITS=4"}, true, palette_entry},
        KindCase{"palette_8_bit_strips_of_5", 256, {"BLOCKYSIZE=5"}, true, palette_entry}),
    [](const auto &info) { return std::string(info.param.label); });
