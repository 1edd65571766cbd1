// Follow Charts' core: the choice of the map that holds the boat with its margins at the
// edges, the bounds each kind of map gives without drawing, and the bounds kept between runs.
#include "follow/bounds_cache.h"
#include "follow/chart_choice.h"
#include "follow/library_bounds.h"
#include "follow/map_bounds.h"

#include "geo/geodesic.h"
#include "mapview/map_kinds.h"
#include "mapview/map_types.h"
#include "raster/bsb_kind.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

using zarn::test::read_file;
using zarn::test::run;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

[[maybe_unused]] const bool chart_kind_registered = (RegisterMapFileKind(bsb_file_kind()), true);

MapBounds box(const char *file, double s, double w, double n, double e, double mpp)
{
    MapBounds b;
    b.file = file;
    b.type = MAP_BSB;
    b.metres_per_pixel = mpp;
    b.outline = {{s, w}, {s, e}, {n, e}, {n, w}};
    set_bounds_box(b);
    return b;
}

// Two panels of one scale that overlap by 0.01 degrees of latitude (about 1.1 km), a harbour
// plan inside the northern one, and nothing to the east. At 8 m a pixel the margins are 256 m
// (32 pixels); the plan's, at 1 m a pixel, the 30 m floor.
BoundsIndex library()
{
    BoundsIndex index;
    index.add(box("north.kap", 36.44, -76.0, 36.9, -75.6, 8));
    index.add(box("south.kap", 36.0, -76.0, 36.45, -75.6, 8));
    index.add(box("plan.kap", 36.6, -75.9, 36.62, -75.88, 1));
    return index;
}

// A point `north` and `east` metres from (lat, lon).
BoundsPoint at(double lat, double lon, double north, double east = 0)
{
    const GeodesicPoint p = GeodesicDirect(lat, lon, 0, north);
    const GeodesicPoint q = GeodesicDirect(p.latitude, p.longitude, 90, east);
    return {q.latitude, q.longitude};
}

struct ChoiceCase {
    const char *name;
    const char *shown;     // "" the world
    BoundsPoint where;
    const char *failed;    // "" none
    FollowDecision::Kind kind;
    const char *opens;     // for open_map
};

void PrintTo(const ChoiceCase &c, std::ostream *os) { *os << c.name; }

const ChoiceCase kChoices[] = {
    {"world_takes_a_chart_well_inside", "", at(36.7, -75.7, 0), "", FollowDecision::open_map, "north.kap"},
    {"world_keeps_a_position_inside_by_less_than_the_margin", "", at(36.9, -75.7, -200), "", FollowDecision::stay, ""},
    {"world_takes_the_finest_chart", "", at(36.61, -75.89, 0), "", FollowDecision::open_map, "plan.kap"},
    {"world_takes_the_deeper_of_two_of_one_scale", "", at(36.445, -75.8, -400), "", FollowDecision::open_map, "south.kap"},
    {"world_stays_off_every_chart", "", at(36.7, -75.5, 0), "", FollowDecision::stay, ""},
    {"a_chart_is_kept_just_past_its_edge", "north.kap", at(36.44, -75.8, -200), "", FollowDecision::stay, ""},
    {"a_chart_is_left_past_the_margin", "north.kap", at(36.44, -75.8, -300), "", FollowDecision::open_map, "south.kap"},
    {"a_neighbour_of_one_scale_never_takes_over_inside", "south.kap", at(36.445, -75.8, 0), "", FollowDecision::stay, ""},
    {"a_finer_chart_takes_over_well_inside", "north.kap", at(36.61, -75.89, 0), "", FollowDecision::open_map, "plan.kap"},
    {"a_finer_chart_waits_for_its_margin", "north.kap", at(36.6, -75.89, 20), "", FollowDecision::stay, ""},
    {"a_failed_chart_is_skipped", "north.kap", at(36.61, -75.89, 0), "plan.kap", FollowDecision::stay, ""},
    {"a_failed_neighbour_leaves_the_world", "north.kap", at(36.44, -75.8, -600), "south.kap", FollowDecision::open_world, ""},
    {"off_every_chart_the_world", "south.kap", at(36.2, -75.6, 0, 400), "", FollowDecision::open_world, ""},
    {"the_plan_left_gives_the_chart_around_it", "plan.kap", at(36.62, -75.89, 100), "", FollowDecision::open_map, "north.kap"},
};

class FollowChoice : public ::testing::TestWithParam<ChoiceCase> {};

TEST_P(FollowChoice, OpensTheFinestMapThatHoldsTheBoatWithAMarginAtEachEdge)
{
    const ChoiceCase &c = GetParam();
    const BoundsIndex index = library();
    std::set<std::string> failed;
    if (*c.failed) failed.insert(c.failed);
    const FollowDecision d = choose_follow_map(index, *c.shown ? index.find(c.shown) : nullptr, c.where.lat,
                                               c.where.lon, failed);
    EXPECT_EQ(d.kind, c.kind);
    if (c.kind == FollowDecision::open_map) {
        ASSERT_NE(d.map, nullptr);
        EXPECT_EQ(d.map->file, c.opens);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, FollowChoice, ::testing::ValuesIn(kChoices),
                         [](const ::testing::TestParamInfo<ChoiceCase> &i) { return std::string(i.param.name); });

// A boat that zigzags 150 m either side of the edge where two panels of one scale meet (the
// case that flips at every zig without margins) for a long while, then leaves for the south,
// then zigzags along the edge again: one change of chart in all.
TEST(FollowChoice, ARunAlongTheEdgeChangesTheChartOnce)
{
    BoundsIndex index;
    index.add(box("north.kap", 36.44, -76.0, 36.9, -75.6, 8));
    index.add(box("south.kap", 36.0, -76.0, 36.44, -75.6, 8));
    const MapBounds *shown = index.find("north.kap");
    std::vector<std::string> opened;
    auto sail = [&](BoundsPoint p) {
        const FollowDecision d = choose_follow_map(index, shown, p.lat, p.lon, {});
        ASSERT_NE(d.kind, FollowDecision::open_world);
        if (d.kind == FollowDecision::open_map) {
            shown = d.map;
            opened.push_back(d.map->file);
        }
    };
    for (int k = 0; k < 200; ++k) sail(at(36.44, -75.95 + k * 0.0015, k % 2 ? 150 : -150));
    EXPECT_TRUE(opened.empty());
    for (int m = 0; m <= 2000; m += 100) sail(at(36.44, -75.65, -m));
    for (int k = 0; k < 200; ++k) sail(at(36.44, -75.65 - k * 0.0015, k % 2 ? 150 : -150));
    EXPECT_EQ(opened, std::vector<std::string>{"south.kap"});
}

TEST(FollowChoice, MetresInsideAreGroundMetresToTheNearestEdge)
{
    const MapBounds b = box("m.kap", 36.0, -76.0, 36.5, -75.5, 8);
    for (double m : {-5000.0, -250.0, 250.0, 5000.0}) {
        // East of the eastern edge is outside (negative), west of it inside.
        const BoundsPoint p = at(36.25, -75.5, 0, -m);
        EXPECT_NEAR(metres_inside(b, p.lat, p.lon), m, std::abs(m) * 0.01) << m;
    }
}

// A chart made by the chart writer from a picture, with its corners as REF points and no
// PLY outline: its corners come from the REF fit, its pixel size from the ground.
void make_chart(const std::string &path, const TempDir &work, double north, double west, double dlat, double dlon,
                int w, int h, const char *ply = nullptr)
{
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    ppm.append(size_t(w) * h * 3, char(0x80));
    write_file(work.file("chart.ppm"), ppm);
    std::vector<std::string> argv = {ZARN_TOOL_BIN, "kap", "encode", "--title", "Made"};
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}}) {
        char ref[128];
        std::snprintf(ref, sizeof ref, "%d,%d,%.10f,%.10f", x, y, north - y * dlat, west + x * dlon);
        argv.push_back("--ref");
        argv.push_back(ref);
    }
    argv.push_back(work.file("chart.ppm"));
    argv.push_back(path);
    const zarn::test::RunResult r = run(argv);
    ASSERT_EQ(r.status, 0) << r.err;
    if (ply) {
        // The chart's own outline, put into the header before its end.
        std::string kap = read_file(path);
        const size_t end = kap.find("\x1a");
        ASSERT_NE(end, std::string::npos);
        kap.insert(end, ply);
        write_file(path, kap);
    }
}

TEST(MapBounds, EachKindGivesItsOutlineAndPixelSizeWithoutDrawing)
{
    TempDir maps, work;
    make_chart(maps.file("refs.kap"), work, 45.52, -122.68, 1e-4, 1.5e-4, 400, 300);
    make_chart(maps.file("ply.kap"), work, 45.52, -122.68, 1e-4, 1.5e-4, 400, 300,
               "PLY/1,45.51,-122.67\r\nPLY/2,45.51,-122.63\r\nPLY/3,45.50,-122.65\r\n");
    if (HasFatalFailure()) return;
    // A picture 200 x 100 calibrated by its corners, and an uncalibrated one.
    std::string xpm = "/* XPM */\nstatic char *p[] = {\n\"200 100 1 1\",\n\". c #808080\",\n";
    for (int y = 0; y < 100; ++y) xpm += "\"" + std::string(200, '.') + "\",\n";
    xpm += "};\n";
    write_file(maps.file("pic.xpm"), xpm);
    write_file(maps.file("pic.des"), "Picture\npic\n\n400000N0760000W, 0, 0\n390000N0740000W, 199, 99\n");
    write_file(maps.file("raw.des"), "Raw\npic\n\n000000N0000000E, 0, 0\n000000N0000000E, 0, 0\n");
    write_file(maps.file("world.des"), "World\n\n");

    const auto refs = read_map_bounds(maps.path(), "refs.kap", MAP_BSB);
    ASSERT_TRUE(refs.has_value());
    EXPECT_NEAR(refs->north, 45.52, 1e-6);
    EXPECT_NEAR(refs->south, 45.52 - 299e-4, 1e-6);
    EXPECT_NEAR(refs->west, -122.68, 1e-6);
    EXPECT_NEAR(refs->east, -122.68 + 399 * 1.5e-4, 1e-6);
    // A pixel is 1e-4 degrees of latitude and 1.5e-4 of longitude: 11.1 m and 11.7 m there.
    const double across = GeodesicInverse(45.505, -122.65, 45.505, -122.65 + 1.5e-4).metres;
    const double down = GeodesicInverse(45.505, -122.65, 45.505 - 1e-4, -122.65 + 1.5e-4).metres / std::sqrt(2.0);
    EXPECT_NEAR(refs->metres_per_pixel, (across + down) / 2, 0.2);

    const auto ply = read_map_bounds(maps.path(), "ply.kap", MAP_BSB);
    ASSERT_TRUE(ply.has_value());
    ASSERT_EQ(ply->outline.size(), 3u);
    EXPECT_DOUBLE_EQ(ply->outline[2].lat, 45.50);
    EXPECT_DOUBLE_EQ(ply->east, -122.63);

    const auto pic = read_map_bounds(maps.path(), "pic.des", MAP_IMAGE);
    ASSERT_TRUE(pic.has_value());
    EXPECT_EQ(pic->type, MAP_IMAGE);
    EXPECT_NEAR(pic->north, 40.0, 1e-9);
    EXPECT_NEAR(pic->south, 39.0, 1e-9);
    EXPECT_NEAR(pic->west, -76.0, 1e-9);
    EXPECT_NEAR(pic->east, -74.0, 1e-9);
    EXPECT_FALSE(read_map_bounds(maps.path(), "raw.des", MAP_IMAGE).has_value());
    EXPECT_FALSE(read_map_bounds(maps.path(), "world.des", MAP_IMAGE).has_value());
    EXPECT_FALSE(read_map_bounds(maps.path(), "missing.kap", MAP_BSB).has_value());
}

TEST(MapBounds, TheRealChartGivesItsPlyOutline)
{
    ZARN_REQUIRE_DATA("charts/12205/12205_1.KAP");
    const std::string dir = zarn::test::data_path("charts/12205");
    const auto b = read_map_bounds(dir, "12205_1.KAP", MAP_BSB);
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->outline.size(), 8u);
    EXPECT_NEAR(b->south, 36.3989750004, 1e-9);
    EXPECT_NEAR(b->north, 37.0210611110, 1e-9);
    // 1:80 000 scanned at 400 pixels an inch (its DU=400): 5.08 m a pixel at the chart's
    // standard parallel, which runs through its middle.
    EXPECT_NEAR(b->metres_per_pixel, 5.08, 0.1);
}

// A GeoTIFF with its own keys (Mercator on WGS 84): its corners through its CRS are the ones
// gdalinfo gives (98 16' 6.00" W to 79 46' 4.08" W, 17 48' 41.00" N to 31 4' 1.74" N), its
// pixel of 4022.4 Mercator metres is the Mercator scale shorter on the ground at its middle.
TEST(MapBounds, AKeyedGeoTiffGivesItsCornersThroughItsCrs)
{
    ZARN_REQUIRE_DATA("geotiff/CoastwatchSST-geotiff.tif");
    constexpr int16_t kKeyedType = 40;
    static const bool registered = (RegisterMapFileKind(MapFileKind{.name = "geotiff", .type = kKeyedType}), true);
    (void)registered;
    const auto b = read_map_bounds(zarn::test::data_path("geotiff"), "CoastwatchSST-geotiff.tif", kKeyedType);
    ASSERT_TRUE(b.has_value());
    EXPECT_NEAR(b->west, -(98 + 16 / 60.0 + 6.00 / 3600), 1e-5);
    EXPECT_NEAR(b->east, -(79 + 46 / 60.0 + 4.08 / 3600), 1e-5);
    EXPECT_NEAR(b->south, 17 + 48 / 60.0 + 41.00 / 3600, 1e-5);
    EXPECT_NEAR(b->north, 31 + 4 / 60.0 + 1.74 / 3600, 1e-5);
    const double middle = (b->south + b->north) / 2 * 3.14159265358979323846 / 180;
    EXPECT_NEAR(b->metres_per_pixel, 4022.402 * std::cos(middle), 4022.402 * 0.01);
}

TEST(BoundsStore, ReadingsRoundTripAndADamagedLineIsReadAgain)
{
    BoundsStore store;
    store["/m/a.kap"] = {"2 10:20.5", box("a.kap", 36.1, -76.2, 36.3, -75.9, 8.25)};
    store["/m/raw.des"] = {"0 5:6", std::nullopt};
    const std::string text = serialise_bounds_store(store);
    const BoundsStore back = parse_bounds_store(text);
    ASSERT_EQ(back.size(), 2u);
    const StoredBounds &a = back.at("/m/a.kap");
    EXPECT_EQ(a.key, "2 10:20.5");
    ASSERT_TRUE(a.bounds.has_value());
    EXPECT_EQ(a.bounds->file, "a.kap");
    EXPECT_EQ(a.bounds->type, MAP_BSB);
    EXPECT_EQ(a.bounds->metres_per_pixel, 8.25);
    ASSERT_EQ(a.bounds->outline.size(), 4u);
    EXPECT_EQ(a.bounds->outline[1].lon, -75.9);
    EXPECT_EQ(a.bounds->south, 36.1);
    EXPECT_FALSE(back.at("/m/raw.des").bounds.has_value());

    // Cut anywhere, the lines before the cut are kept and the cut one is not.
    const size_t second = text.find('\n', text.find('\n') + 1);
    for (size_t cut = second + 2; cut < text.size() - 1; cut += 7) EXPECT_EQ(parse_bounds_store(text.substr(0, cut)).size(), 1u) << cut;
    // Another header, a number that is none, too few points: nothing of that line is used.
    EXPECT_TRUE(parse_bounds_store("other 1\n" + text.substr(text.find('\n') + 1)).empty());
    std::string bad = text;
    bad.replace(bad.find("8.25"), 4, "8,25");
    EXPECT_EQ(parse_bounds_store(bad).count("/m/a.kap"), 0u);
    bad = text;
    bad.replace(bad.find(" 36.3 -76.2\n"), 11, "");
    EXPECT_EQ(parse_bounds_store(bad).count("/m/a.kap"), 1u);
}

// The library: a chart read once is taken from the store the next time, until its file
// changes; the vector map listed is the world; pictures without calibration are no bounds.
TEST(LibraryBounds, ReadsEachMapOnceAndAgainWhenItsFileChanges)
{
    TempDir maps, work;
    make_chart(maps.file("a.kap"), work, 45.52, -122.68, 1e-4, 1.5e-4, 400, 300);
    if (HasFatalFailure()) return;
    write_file(maps.file("world.des"), "World\n\n");
    write_file(maps.file("raw.des"), "Raw\nnone\n\n");
    write_file(maps.file("map.db"), "raw.des Raw\nworld.des World\na.kap A chart\n");
    const Result<MapDatabase> db = read_map_db(maps.path());
    ASSERT_TRUE(db);

    LibraryBounds lib;
    lib.start(maps.path(), *db, {});
    while (!lib.step(std::chrono::milliseconds(5))) {}
    EXPECT_EQ(lib.world(), "world.des");
    ASSERT_EQ(lib.index().size(), 1u);
    EXPECT_EQ(lib.index().maps()[0].file, "a.kap");
    EXPECT_TRUE(lib.store_changed());
    const BoundsStore kept = lib.store();

    // A store whose reading is marked shows it was used as it was, not read again.
    BoundsStore marked = kept;
    marked.at(maps.file("a.kap")).bounds->metres_per_pixel = 1234;
    lib.start(maps.path(), *db, marked);
    while (!lib.step(std::chrono::milliseconds(5))) {}
    EXPECT_FALSE(lib.store_changed());
    ASSERT_EQ(lib.index().size(), 1u);
    EXPECT_EQ(lib.index().maps()[0].metres_per_pixel, 1234);

    // The chart made again (another size and time): read afresh.
    make_chart(maps.file("a.kap"), work, 45.52, -122.68, 1e-4, 1.5e-4, 500, 300);
    std::filesystem::last_write_time(maps.file("a.kap"), std::filesystem::file_time_type::clock::now() + std::chrono::seconds(5));
    lib.start(maps.path(), *db, marked);
    while (!lib.step(std::chrono::milliseconds(5))) {}
    EXPECT_TRUE(lib.store_changed());
    ASSERT_EQ(lib.index().size(), 1u);
    EXPECT_NEAR(lib.index().maps()[0].east, -122.68 + 499 * 1.5e-4, 1e-6);
}

}  // namespace
