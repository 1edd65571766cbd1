// Electronic chart cells: the cached form refused whole when damaged, the chart drawn in the
// right shades of its depth bands, lights' characteristics, the pick report, and what a user
// is told about a damaged cell or a missing update. Real data: the NOAA cell US4MD81M.
#include "enc/cache.h"
#include "enc/cell.h"
#include "enc/enc_kind.h"
#include "mapview/map_catalogue.h"
#include "enc/light_text.h"
#include "enc/palette.h"
#include "enc/pick.h"
#include "enc/portrayal.h"
#include "tests/testutil/enc_positions.h"
#include "tests/testutil/fresh_random.h"
#include "tests/testutil/testutil.h"
#include "vector/recording_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

namespace fs = std::filesystem;
using zarn::test::run;
using zarn::test::TempDir;

namespace {

const char *kCell = "enc/US4MD81M/US4MD81M.000";

// A small cell made here: an area with a hole, a line, a sounding pair and a light.
EncCell small_cell()
{
    EncCell c;
    c.name = "XX000001.000";
    c.edition = "2";
    c.update = "0";
    c.scale = 20000;
    c.classes = {{42, "DEPARE", "Depth area"}, {75, "LIGHTS", "Light"}, {129, "SOUNDG", "Sounding"}};
    c.attr_defs = {{87, "DRVAL1", "Depth range value 1", 'F'}, {75, "COLOUR", "Colour", 'L'}, {107, "LITCHR", "Light characteristic", 'E'}};
    c.meanings = {{1, 3, "red"}, {2, 2, "flashing"}};
    c.strings = {"5", "3", "2"};
    c.points = {{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}, {40, 40}, {40, 60}, {60, 60}, {40, 40}, {50, 50}, {10, 10}, {20, 20}};
    c.parts = {{0, 5}, {5, 4}, {9, 1}, {10, 2}};
    c.depths = {1.5, 7.25};
    c.attrs = {{0, 0}, {1, 1}, {2, 2}};
    EncObject area;
    area.cls = 0;
    area.prim = EncPrim::area;
    area.first_part = 0;
    area.part_count = 2;
    area.first_attr = 0;
    area.attr_count = 1;
    area.north = area.east = 100;
    EncObject light;
    light.cls = 1;
    light.prim = EncPrim::point;
    light.first_part = 2;
    light.part_count = 1;
    light.first_attr = 1;
    light.attr_count = 2;
    EncObject sound;
    sound.cls = 2;
    sound.prim = EncPrim::point;
    sound.first_part = 3;
    sound.part_count = 1;
    sound.first_depth = 0;
    c.objects = {area, light, sound};
    c.north = c.east = 100;
    return c;
}

TEST(EncCell, TheCachedFormReadsBackWholeAndIsRefusedWhenCutDamagedOrInconsistent)
{
    const EncCell c = small_cell();
    const std::string bytes = EncSerialise(c);
    EncCell back;
    std::string why;
    ASSERT_TRUE(EncParse(bytes, back, why)) << why;
    EXPECT_EQ(EncSerialise(back), bytes);
    EXPECT_TRUE(EncInsideArea(back, back.objects[0], 20, 20));
    EXPECT_FALSE(EncInsideArea(back, back.objects[0], 50, 50)) << "inside the hole";
    EXPECT_EQ(EncDescribe(back, back.objects[1]), "Light: colour red; light characteristic flashing (Fl R)");

    // Every shorter length is refused, never read in part.
    for (size_t n = 0; n < bytes.size(); ++n) EXPECT_FALSE(EncParse(bytes.substr(0, n), back, why)) << n;
    std::string flipped = bytes;
    flipped[bytes.size() / 2] ^= 0x40;
    EXPECT_FALSE(EncParse(flipped, back, why));
    EXPECT_NE(why.find("checksum"), std::string::npos) << why;

    // Indexes out of their tables behind a correct checksum.
    struct Case {
        const char *what;
        void (*spoil)(EncCell &);
    } cases[] = {
        {"class", [](EncCell &k) { k.objects[0].cls = 7; }},
        {"parts", [](EncCell &k) { k.objects[0].part_count = 9; }},
        {"points", [](EncCell &k) { k.parts[1].count = 1000; }},
        {"depths", [](EncCell &k) { k.objects[2].first_depth = 1; }},
        {"attribute", [](EncCell &k) { k.attrs[2].value = 99; }},
        {"attribute list", [](EncCell &k) { k.objects[1].attr_count = 0xFFFFFFFF; }},
    };
    for (const auto &cs : cases) {
        EncCell bad = small_cell();
        cs.spoil(bad);
        EXPECT_FALSE(EncParse(EncSerialise(bad), back, why)) << cs.what;
    }
}

TEST(EncCell, SoundingFiguresInEachUnit)
{
    struct Case {
        double metres;
        int units;
        const char *whole, *fraction;
    } cases[] = {
        {12.37, 2, "12", "3"}, {0.9, 2, "0", "9"}, {31.6, 2, "31", ""}, {5.0, 2, "5", ""},
        {-1.2, 2, "1", "2"},   {3.048, 1, "10", ""}, {10.0, 3, "5", "2"}, {40.0, 3, "21", ""},
    };
    for (const auto &c : cases) {
        std::string w, f;
        SoundingFigures(c.metres, c.units, w, f);
        EXPECT_EQ(w, c.whole) << c.metres << " " << c.units;
        EXPECT_EQ(f, c.fraction) << c.metres << " " << c.units;
    }
}

TEST(EncCell, AnExchangeSetIsListedAsAFolderOfTheCellsBelowItsCatalogue)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a child: the kind registered here stays out of the other tests' listings.
    auto child = [] {
        RegisterMapFileKind(enc_file_kind(77));
        TempDir maps;
        for (const char *d : {"ENC_ROOT", "ENC_ROOT/BB", "ENC_ROOT/AA", "other"})
            std::filesystem::create_directory(maps.file(d));
        for (const char *f : {"ENC_ROOT/CATALOG.031", "ENC_ROOT/BB/BB000002.000", "ENC_ROOT/AA/AA000001.000",
                              "ENC_ROOT/AA/AA000001.001", "ENC_ROOT/AA/AA000001.TXT", "other/CC000003.000"})
            zarn::test::write_file(maps.file(f), "x");
        zarn::test::write_file(maps.file("map.db"), "ENC_ROOT/CATALOG.031 NOAA download\nother/CC000003.000 One cell\n");
        const auto db = read_map_db(maps.path());
        if (!db || !db->messages.empty() || db->entries.size() != 4) std::exit(2);
        const auto &e = db->entries;
        if (!(e[0].flags & MAPDB_GROUP) || e[0].name != "NOAA download") std::exit(3);
        if (e[1].file != "ENC_ROOT/AA/AA000001.000" || e[1].name != "AA000001" || e[1].type != 77 ||
            !(e[1].flags & MAPDB_MEMBER))
            std::exit(4);
        if (e[2].file != "ENC_ROOT/BB/BB000002.000" || e[2].name != "BB000002") std::exit(5);
        if (e[3].file != "other/CC000003.000") std::exit(6);
        std::string name = "other/CC000003.000";
        const MapFileKind *k = identify_map_file(maps.path(), name);
        if (!k || k->type != 77) std::exit(7);
        std::exit(0);
    };
    EXPECT_EXIT(child(), ::testing::ExitedWithCode(0), "");
}

class EncRealCell : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (zarn::test::data_path(kCell).empty()) GTEST_SKIP() << "real data not found: " << kCell;
        setenv("XDG_CACHE_HOME", cache_.path().c_str(), 1);
        path_ = zarn::test::data_path(kCell);
        std::string why;
        ASSERT_TRUE(EncOpenCell(path_, cell_, why)) << why;
    }
    ChartView view(double lat, double lon, double zoom, int w = 1024, int h = 768) const
    {
        ChartView v;
        v.cell_scale = cell_.scale;
        v.lat = lat;
        v.lon = lon;
        v.zoom = zoom;
        v.width = w;
        v.height = h;
        return v;
    }
    const EncObject *find(const char *cls, double lat, double lon) const
    {
        for (const auto &o : cell_.objects)
            if (cell_.classes[o.cls].acronym == cls && o.part_count) {
                const EncPoint p = cell_.points[cell_.parts[o.first_part].first];
                if (std::fabs(p.lat * 1e-7 - lat) < 2e-7 && std::fabs(p.lon * 1e-7 - lon) < 2e-7) return &o;
            }
        return nullptr;
    }
    TempDir cache_;
    std::string path_;
    EncCell cell_;
};

TEST_F(EncRealCell, RandomPositionsInEachDepthBandAreDrawnInThatBandsShadeAndLandInLands)
{
    auto rng = zarn::test::fresh_random("enc-bands");
    // Two views: the cell's middle at its own scale, and a harbour at four times that.
    const ChartView views[] = {view(38.70, -76.35, 1), view(38.975, -76.47, 4)};
    std::map<int, int> checked;   // expected colour -> positions checked
    for (const ChartView &v : views) {
        char c[64], z[16], s[32];
        std::snprintf(c, sizeof c, "%.6f,%.6f", v.lat, v.lon);
        std::snprintf(z, sizeof z, "%g", v.zoom);
        std::snprintf(s, sizeof s, "%dx%d", v.width, v.height);
        const std::string out = cache_.file("view.ppm");
        const auto r = run({ZARN_TOOL_BIN, "enc", "render", path_, "--center", c, "--zoom", z, "--size", s, out});
        ASSERT_EQ(r.status, 0) << r.err;
        zarn::test::PpmImage img;
        ASSERT_TRUE(zarn::test::parse_ppm(zarn::test::read_file(out), img));
        ASSERT_EQ(img.width, v.width);
        for (int band : {kDrying, kVeryShallow, kShallow, kMedium, kDeep, kLand})
            for (const auto &[x, y] : zarn::test::enc_clear_positions(cell_, v, band, rng, 10, 200)) {
                const Rgb want = ChartRgb(ChartPalette::day, static_cast<ChartColour>(band));
                const unsigned char *got = img.at(x, y);
                EXPECT_TRUE(got[0] == want.r && got[1] == want.g && got[2] == want.b)
                    << "pixel " << x << "," << y << " of the view at " << c << " zoom " << z << ": " << int(got[0])
                    << "," << int(got[1]) << "," << int(got[2]) << " where colour " << band << " belongs";
                ++checked[band];
            }
    }
    for (int band : {kVeryShallow, kShallow, kMedium, kLand})
        EXPECT_GE(checked[band], 8) << "too few clear positions of colour " << band << " to check";
}

TEST_F(EncRealCell, TheSafetyContourFollowsTheSetting)
{
    ChartPortrayal p;
    p.set_cell(&cell_);
    std::set<double> contours;
    for (const auto &o : cell_.objects)
        if (cell_.classes[o.cls].acronym == "DEPCNT" && cell_.attr(o, "VALDCO")) contours.insert(std::atof(cell_.attr(o, "VALDCO")->c_str()));
    for (double safety : {3.0, 10.0}) {
        ChartSettings s;
        s.safety = safety;
        p.set_settings(s);
        const double want = *contours.lower_bound(safety);
        EXPECT_EQ(p.safety_contour(), want) << safety;
        // The bold black pen draws exactly the contours of that depth.
        RecordingCanvas rc;
        p.draw(rc, view(38.70, -76.35, 1));
        const Rgb bold = ChartRgb(ChartPalette::day, kSafetyContour);
        const std::string pen = std::to_string(bold.r) + "," + std::to_string(bold.g) + "," + std::to_string(bold.b) + ",2";
        int bold_lines = 0;
        for (const auto &r : rc.recorded)
            if (r.kind == RecordedPrimitive::polyline && rc.style_of(r.gc) == pen) ++bold_lines;
        EXPECT_GT(bold_lines, 0) << safety;
    }
}

TEST_F(EncRealCell, LightCharacteristicsAsChartsPrintThem)
{
    struct Case {
        double lat, lon;
        const char *text;
    } cases[] = {
        {38.8838380, -76.4770340, "Fl(2+1)R 6s 4.6m 4M"},
        {38.9813890, -76.4762221, "Fl(4+5)G 30s 7.6m"},
        {38.6492945, -76.4149556, "Mo(A) 8s"},
        {38.8332981, -76.3931781, "Fl 6s 16.5m 7M"},
        {38.7986470, -76.0663534, ""},
        {38.8102985, -76.0663534, "Al WG"},
        {38.9868647, -76.2461828, "Q R 1s 4.6m 4M"},
        {38.7244806, -76.5437333, "F Y 5.8m"},
    };
    for (const auto &c : cases) {
        const EncObject *o = find("LIGHTS", c.lat, c.lon);
        if (!*c.text) {
            EXPECT_EQ(o, nullptr);
            continue;
        }
        ASSERT_NE(o, nullptr) << c.lat << " " << c.lon;
        EXPECT_EQ(LightCharacteristic(cell_, *o), c.text);
    }
}

TEST_F(EncRealCell, APickAtABuoyListsTheBuoyFirstWithItsAttributesInWords)
{
    // A lateral buoy with a light on it.
    const EncObject *buoy = nullptr;
    for (const auto &o : cell_.objects)
        if (cell_.classes[o.cls].acronym == "BOYLAT") {
            const EncPoint p = cell_.points[cell_.parts[o.first_part].first];
            if (find("LIGHTS", p.lat * 1e-7, p.lon * 1e-7)) {
                buoy = &o;
                break;
            }
        }
    ASSERT_NE(buoy, nullptr);
    const EncPoint p = cell_.points[cell_.parts[buoy->first_part].first];
    const ChartView v = view(p.lat * 1e-7, p.lon * 1e-7, 2);
    const auto picked = EncPick(cell_, v, v.width / 2, v.height / 2, 8);
    ASSERT_GE(picked.size(), 2u);
    EXPECT_EQ(&cell_.objects[picked[0].object], buoy);
    EXPECT_EQ(cell_.classes[cell_.objects[picked[1].object].cls].acronym, "LIGHTS");
    const std::string report = EncPickReport(cell_, picked);
    EXPECT_EQ(report.rfind("Buoy, lateral: ", 0), 0u) << report;
    EXPECT_NE(report.find("colour "), std::string::npos) << report;
    EXPECT_NE(report.find("Light: "), std::string::npos) << report;
}

// Copies of the cell's files into a folder of the test, some left out or spoilt.
std::string copy_cell(const TempDir &dir, const std::set<std::string> &leave_out)
{
    const fs::path src = fs::path(zarn::test::data_path(kCell)).parent_path();
    for (const auto &e : fs::directory_iterator(src))
        if (!leave_out.count(e.path().filename().string()))
            fs::copy_file(e.path(), dir.file(e.path().filename().string()));
    return dir.file("US4MD81M.000");
}

TEST_F(EncRealCell, AMissingUpdateShowsTheBaseCellAndNamesIt)
{
    TempDir dir;
    const std::string cell = copy_cell(dir, {"US4MD81M.002"});
    const auto r = run({ZARN_TOOL_BIN, "enc", "info", cell});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("update 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("edition 31\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("update US4MD81M.002 is missing"), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("note update US4MD81M.002 is missing"), std::string::npos) << r.out;
}

TEST_F(EncRealCell, AnUpdateOutOfOrderShowsTheBaseCellAndNamesIt)
{
    // The third update in the place of the second.
    TempDir dir;
    const std::string cell = copy_cell(dir, {"US4MD81M.002"});
    std::filesystem::copy_file(dir.file("US4MD81M.003"), dir.file("US4MD81M.002"));
    const auto r = run({ZARN_TOOL_BIN, "enc", "info", cell});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("update 0\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("update US4MD81M.002 is out of order"), std::string::npos) << r.err;
}

TEST_F(EncRealCell, DamagedCellsAndCachesAreToldAndNeverCrash)
{
    TempDir dir;
    // A base cell cut short.
    const std::string cut = dir.file("CUT00001.000");
    zarn::test::write_file(cut, zarn::test::read_file(path_).substr(0, 200000));
    auto r = run({ZARN_TOOL_BIN, "enc", "info", cut});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("CUT00001.000"), std::string::npos) << r.err;
    // A directory of a cell's name.
    fs::create_directory(dir.file("DIR00001.000"));
    r = run({ZARN_TOOL_BIN, "enc", "info", dir.file("DIR00001.000")});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is a directory"), std::string::npos) << r.err;

    // A cache cut short is refused by the reader and made again.
    const std::string cell = copy_cell(dir, {});
    r = run({ZARN_TOOL_BIN, "enc", "info", cell});
    ASSERT_EQ(r.status, 0) << r.err;
    std::string cache;
    for (const auto &e : fs::recursive_directory_iterator(cache_.path()))
        if (e.path().filename().string().rfind("US4MD81M-", 0) == 0 && e.path().string().find(dir.path()) == std::string::npos)
            cache = e.path().string();
    const std::string whole = r.out;
    std::vector<std::string> caches;
    for (const auto &e : fs::recursive_directory_iterator(cache_.path()))
        if (e.is_regular_file()) caches.push_back(e.path().string());
    ASSERT_EQ(caches.size(), 2u);   // the shared cell's and the copy's
    for (const auto &f : caches) fs::resize_file(f, fs::file_size(f) / 2);
    EncCell back;
    std::string why;
    EXPECT_FALSE(EncLoadFile(caches[0], back, why));
    EXPECT_NE(why.find("cut short"), std::string::npos) << why;
    r = run({ZARN_TOOL_BIN, "enc", "info", cell});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, whole);
}

}  // namespace
