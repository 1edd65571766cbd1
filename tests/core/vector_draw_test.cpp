// What the vector drawing emits for small hand-made tiles, read from a recording canvas:
// lines, areas, points, the globe, feature styles, city labels, tiles across 180 degrees,
// and malformed data skipped with its message while the rest of the map is drawn.
#include "profile/profile.h"
#include "tests/testutil/testutil.h"
#include "vector/label.h"
#include "vector/mapped_file.h"
#include "vector/vmap_records.h"
#include "vector/recording_canvas.h"
#include "vector/vector_draw.h"
#include "vector/vmap_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

using zarn::test::TempDir;
using zarn::test::write_file;
namespace fs = std::filesystem;

namespace {

using Kind = RecordedPrimitive::Kind;

struct Drawing {
    RecordingCanvas canvas;
    VectorMap map;
    std::vector<std::string> errors;   // files that could not be opened: "TEXT [ERRNO]"
    std::string err;   // the damage the driver writes to standard error

    std::vector<const RecordedPrimitive *> of(Kind k) const
    {
        std::vector<const RecordedPrimitive *> out;
        for (const auto &r : canvas.recorded)
            if (r.kind == k) out.push_back(&r);
        return out;
    }
    std::string style(const RecordedPrimitive *r) const { return canvas.style_of(r->gc); }
};


class VectorDrawTest : public ::testing::Test {
protected:
    TempDir dir;
    std::string data = dir.path() + "/vmap";
    std::string ini = dir.file("zarn.ini");

    void SetUp() override { fs::create_directories(data); }

    void profile(const std::string &text)
    {
        write_file(ini, text);
        PROFILE_Open((ini + ".other").c_str());   // the store reads the file anew
        PROFILE_Open(ini.c_str());
    }

    // The window is 100 x 100 pixels; the default view shows 0..1 degrees both ways, so one
    // pixel is 0.01 degrees and (0.5N, 0.5E) is the pixel (50, 50).
    Drawing draw(double lat = 0.5, double lon = 0.5, double span = 1.0, bool grid = false)
    {
        Drawing d;
        redraw(d, lat, lon, span, grid);
        return d;
    }

    // Draws again with the same map, as every pan of the viewer does.
    void redraw(Drawing &d, double lat = 0.5, double lon = 0.5, double span = 1.0, bool grid = false)
    {
        d.canvas = RecordingCanvas{};
        d.map.data_dir = data;
        d.map.grid_on = grid;
        testing::internal::CaptureStderr();
        VectorDraw(d.canvas, d.map, 100, 100, lat, lon, span, span, ini.c_str());
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << "the drawing itself printed";
        d.errors.clear();
        for (const Failure &f : d.map.errors)
            d.errors.push_back(f.message + " [" + std::to_string(f.system_error) + "]");
        d.err = d.map.damage;
    }

    void write_layer(const std::string &tile, const char *name, const LayerWriter &w)
    {
        fs::create_directories(data + "/" + tile);
        ASSERT_TRUE(w.write(data + "/" + tile, name));
    }
};

constexpr int32_t D = 1000000;   // one degree in microdegrees

const char *kUsaProfile =
    "[order]\r\ndatasets=USA\r\nlayers=roads,water\r\nfeatures=A4*,H0*\r\n"
    "[dataset:USA]\r\nscale=-:-;-;-\r\n"
    "[layer:roads]\r\nscale=-:10,10,10,1;20,20,20;30,30,30,1\r\n"
    "[layer:water]\r\nscale=-:40,40,40,1;50,50,50;-\r\n"
    "[feature:A4*]\r\nscale=-:X\r\n"
    "[feature:H0*]\r\nscale=-:60,60,60,2;70,70,70;-\r\n";

TEST_F(VectorDrawTest, LinesAreDrawnSegmentBySegmentAndPartsStaySeparate)
{
    profile(kUsaProfile);
    LayerWriter roads;
    roads.add(4, "B11", "Road", {{{D / 2, D / 2}, {D / 4, D / 4}, {D / 4, D / 4}, {D / 4, D / 2}},
                                 {{D * 3 / 4, D / 4}, {D * 3 / 4, D * 3 / 4}}});
    write_layer("USA", "roads", roads);
    Drawing d = draw();
    auto lines = d.of(Kind::line);
    ASSERT_EQ(lines.size(), 3u) << d.err;
    auto seg = [](const RecordedPrimitive *r) {
        return std::to_string(r->points[0].x) + "," + std::to_string(r->points[0].y) + "-" +
               std::to_string(r->points[1].x) + "," + std::to_string(r->points[1].y);
    };
    // The repeated vertex adds no segment; no segment joins the two parts.
    EXPECT_EQ(seg(lines[0]), "50,50-25,75");
    EXPECT_EQ(seg(lines[1]), "25,75-25,50");
    EXPECT_EQ(seg(lines[2]), "74,75-74,25");
    EXPECT_EQ(d.style(lines[0]), "10,10,10,1");
    EXPECT_EQ(d.err, "");
    EXPECT_TRUE(d.errors.empty());
}

TEST_F(VectorDrawTest, AreasAreFilledAndOutlinedAndTwoPointPartsAreNot)
{
    profile(kUsaProfile);
    LayerWriter water;
    water.add(5, "B20", "Lake", {{{D / 10, D / 10}, {D / 2, D / 10}, {D / 2, D / 2}}, {{D / 5, D / 5}, {D / 3, D / 3}}});
    write_layer("USA", "water", water);
    Drawing d = draw();
    auto fills = d.of(Kind::fill_polygon), outlines = d.of(Kind::polyline);
    ASSERT_EQ(fills.size(), 1u) << d.err;
    ASSERT_EQ(outlines.size(), 1u);
    EXPECT_EQ(fills[0]->points.size(), 3u);
    EXPECT_EQ(d.style(fills[0]), "50,50,50,0");
    // The outline is closed: it ends where it began.
    ASSERT_EQ(outlines[0]->points.size(), 4u);
    EXPECT_EQ(outlines[0]->points.front(), outlines[0]->points.back());
    EXPECT_EQ(d.style(outlines[0]), "40,40,40,1");
}

TEST_F(VectorDrawTest, AnAreaLeavingTheViewGetsFarPointsOnTheSideItStaysOutside)
{
    profile(kUsaProfile);
    LayerWriter water;
    // From inside the view north beyond it, then east while still outside, then back south.
    water.add(5, "B20", "Bay", {{{D / 4, D / 4}, {D * 3 / 4, D / 4}, {D * 3 / 4, 40 * D}, {5 * D, 40 * D},
                                 {5 * D, D / 4}}});
    write_layer("USA", "water", water);
    Drawing d = draw();
    auto fills = d.of(Kind::fill_polygon);
    ASSERT_EQ(fills.size(), 1u) << d.err;
    std::vector<std::string> pts;
    for (const auto &p : fills[0]->points) pts.push_back(std::to_string(p.x) + "," + std::to_string(p.y));
    // The edge out of the view is kept exactly (its far end projected, narrower at 40N);
    // vertices that stay
    // outside on a shared side become points just beyond the window on that side.
    EXPECT_EQ(pts, (std::vector<std::string>{"25,75", "74,75", "69,-3900", "150,-50", "150,50"}));
}

TEST_F(VectorDrawTest, FeatureStylesDecideByCodeAndADisabledFeatureHidesItsObjects)
{
    profile(kUsaProfile);
    LayerWriter roads;
    roads.add(3, "A41", "Hidden", {{{D / 2, D / 2}}});   // feature A4* is switched off
    roads.add(3, "H01", "Spring", {{{D / 4, D / 4}}});
    roads.add(3, "H01", "Spring 2", {{{D / 4, D / 2}}});
    roads.add(3, "B11", "Layer styled", {{{D / 2, D / 4}}});
    write_layer("USA", "roads", roads);
    Drawing d = draw();
    auto dots = d.of(Kind::line);
    // A41 is hidden; H0*'s point block is "-", so its two springs draw nothing; B11 has no
    // feature and takes the layer's pen.
    ASSERT_EQ(dots.size(), 1u) << d.err;
    EXPECT_EQ(d.style(dots[0]), "30,30,30,1");
    EXPECT_EQ(dots[0]->points[0], dots[0]->points[1]);
}

TEST_F(VectorDrawTest, ARecordWithoutObjectIsSkippedWithoutReadingTheObjectFile)
{
    profile(kUsaProfile);
    LayerWriter roads;
    roads.add_empty({0, 0, D, D});
    write_layer("USA", "roads", roads);   // an empty object file
    Drawing d = draw();
    EXPECT_TRUE(d.canvas.recorded.empty());
    EXPECT_EQ(d.err, "");
}

TEST_F(VectorDrawTest, MalformedTilesAreSkippedWithTheirMessageAndTheRestIsDrawn)
{
    profile("[order]\r\ndatasets=*\r\nlayers=roads\r\n"
            "[dataset:*]\r\nscale=-:-;-;-\r\n[layer:roads]\r\nscale=-:1,1,1,1;-;-\r\n");
    auto county = [&](const std::string &code, const std::string &name, const LayerWriter &w) {
        const std::string dir = code + "/" + name;
        write_layer(dir, "roads", w);
        write_file(data + "/" + dir + "/places.lyr", TileBoxBytes({0, 0, D, D}));
    };
    LayerWriter good;
    good.add(4, "B11", "a", {{{D / 4, D / 4}, {D / 2, D / 2}}});
    county("01", "01001", good);
    // A tile whose object file was cut short: the first object is drawn, the second skipped.
    LayerWriter cut;
    cut.add(4, "B11", "b", {{{D / 4, D / 2}, {D / 2, D / 4}}});
    cut.add(4, "B11", "c", {{{D / 3, D / 3}, {D / 2, D / 3}}});
    county("02", "02001", cut);
    std::string obj = cut.object_bytes();
    write_file(data + "/02/02001/roads.obj", obj.substr(0, obj.size() - 7));
    // A summary file with half a record at its end.
    county("04", "04001", good);
    write_file(data + "/04/04001/roads.sum", good.summary_bytes() + std::string(10, '\0'));
    write_file(data + "/index", IndexLineText({0, 0, D, D}, "01", "ONE") +
                                    "-1000 x 1000 1000 03 BAD\n" +
                                    IndexLineText({0, 0, D, D}, "02", "TWO") +
                                    IndexLineText({0, 0, D, D}, "04", "FOUR") +
                                    IndexLineText({0, 0, D, D}, "05", "NO DIRECTORY"));
    Drawing d = draw();
    EXPECT_EQ(d.of(Kind::line).size(), 3u) << d.err;   // a, b, and a again in tile 04
    EXPECT_NE(d.err.find("  invalid index line: -1000 x 1000 1000 03 BAD\n"), std::string::npos) << d.err;
    const std::string cut_msg = "file size = " + std::to_string(obj.size() - 7) + ", offset = " +
                                std::to_string(obj.size() / 2) + ", size = " + std::to_string(obj.size() / 2) + "\n";
    EXPECT_NE(d.err.find(cut_msg), std::string::npos) << d.err;
    EXPECT_NE(d.err.find("file size = 42, offset = 32, size = 32\n"), std::string::npos) << d.err;
    EXPECT_TRUE(d.errors.empty());

    // Drawn again (a pan): the same map is drawn, and the damage is not told again.
    const size_t lines = d.of(Kind::line).size();
    redraw(d);
    EXPECT_EQ(d.of(Kind::line).size(), lines);
    EXPECT_EQ(d.err, "") << "damage told again at the next drawing";
}

TEST_F(VectorDrawTest, FilesThatCannotBeOpenedAreReportedAndSkipped)
{
    profile(kUsaProfile);
    fs::create_directories(data + "/USA");
    write_file(data + "/USA/roads.lyr", "");   // the layer is announced but its files are gone
    LayerWriter water;
    water.add(5, "B20", "Lake", {{{D / 10, D / 10}, {D / 2, D / 10}, {D / 2, D / 2}}});
    write_layer("USA", "water", water);
    Drawing d = draw();
    ASSERT_EQ(d.errors.size(), 1u);
    EXPECT_EQ(d.errors[0], "DrawObjects: " + data + "/USA/roads.sum [" + std::to_string(ENOENT) + "]");
    EXPECT_EQ(d.of(Kind::fill_polygon).size(), 1u);   // the next layer is drawn
}

TEST_F(VectorDrawTest, AViewAcross180DegreesDrawsTilesOnBothSides)
{
    profile("[order]\r\ndatasets=*\r\nlayers=roads\r\n"
            "[dataset:*]\r\nscale=-:-;-;-\r\n[layer:roads]\r\nscale=-:1,1,1,1;-;-\r\n");
    auto county = [&](const std::string &code, const MicroBox &box) {
        LayerWriter w;
        w.add(4, "B11", "r", {{{box.west, box.south}, {box.east, box.north}}});
        write_layer(code + "/" + code + "001", "roads", w);
        write_file(data + "/" + code + "/" + code + "001/places.lyr", TileBoxBytes(box));
        return IndexLineText(box, code.c_str(), "SIDE");
    };
    std::string index = county("01", {179 * D + D / 2, 0, 179 * D + D * 9 / 10, D / 2}) +
                        county("02", {-179 * D - D * 9 / 10, 0, -179 * D - D / 2, D / 2}) +
                        county("03", {10 * D, 0, 11 * D, D});
    write_file(data + "/index", index);
    Drawing d = draw(0.25, 180.0, 2.0);
    auto lines = d.of(Kind::line);
    ASSERT_EQ(lines.size(), 2u) << d.err;
    // West of 180 left of the centre, east of -180 right of it.
    int left = std::min(lines[0]->points[0].x, lines[1]->points[0].x);
    int right = std::max(lines[0]->points[0].x, lines[1]->points[0].x);
    EXPECT_LT(left, 50);
    EXPECT_GT(right, 50);
}

TEST_F(VectorDrawTest, TheGlobeIsDrawnWhileAPoleIsInView)
{
    profile("[order]\r\ndatasets=BACK\r\n[dataset:BACK]\r\nscale=-:-;1,2,3;-\r\n");
    Drawing world = draw(0, 0, 180);
    auto fills = world.of(Kind::fill_polygon);
    ASSERT_EQ(fills.size(), 1u);
    EXPECT_EQ(fills[0]->points.size(), 72u);   // 37 points up the west edge, 35 down the east
    EXPECT_EQ(world.style(fills[0]), "1,2,3,0");
    Drawing close = draw(10, 10, 20);
    EXPECT_TRUE(close.of(Kind::fill_polygon).empty());
}

TEST_F(VectorDrawTest, GridLinesFollowTheSwitchAndTheirLabelsTheStyle)
{
    profile("[order]\r\ndatasets=GRID\r\n[dataset:GRID]\r\nscale=-:5,5,5,1;-;-\r\n");
    // Switched off: the coordinates along the edges, no lines.
    Drawing off = draw(45.5, 10.5, 3.0, false);
    EXPECT_FALSE(off.of(Kind::label).empty());
    EXPECT_TRUE(off.of(Kind::line).empty());
    EXPECT_TRUE(off.of(Kind::polyline).empty());
    Drawing on = draw(45.5, 10.5, 3.0, true);
    std::vector<std::string> texts;
    for (auto *l : on.of(Kind::label)) texts.push_back(l->text);
    // 3 degrees in 100 pixels: 4.5 degrees per 150 pixels, so lines every 5 degrees.
    EXPECT_NE(std::find(texts.begin(), texts.end(), "45"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "46"), texts.end());
    EXPECT_FALSE(on.of(Kind::polyline).empty());
    EXPECT_FALSE(on.of(Kind::line).empty());
}

TEST_F(VectorDrawTest, OnlyTheFirstCitiesInViewCountAndTheLargestGetTheLargeFont)
{
    profile("[order]\r\ndatasets=CITIES\r\n[dataset:CITIES]\r\nscale=-:-;-;0,0,0,1\r\n");
    std::vector<PlaceOut> places;
    places.push_back({50 * D, 50 * D, 9000000, "Far Away"});   // not in view
    for (int i = 0; i < 11; ++i)   // the label limit of a 100 x 100 view is 11
        places.push_back({D / 12 * (i + 1), D / 12 * (i + 1) * 7 / 10, 100 + i, "P" + std::to_string(i)});
    places.push_back({D / 2, D / 3, 5000000, "Big Late"});      // beyond the limit
    write_file(data + "/places.dat", PlacesBytes(places));
    Drawing d = draw();
    auto labels = d.of(Kind::label);
    ASSERT_FALSE(labels.empty()) << d.err;
    for (auto *l : labels) EXPECT_NE(l->text, "Big Late");
    EXPECT_EQ(labels[0]->text, "P10");   // the most important of those considered
    EXPECT_EQ(labels[0]->font, LabelFont::large);
    EXPECT_EQ(labels[1]->text, "P9");
    EXPECT_EQ(labels[2]->font, LabelFont::large);
    if (labels.size() > 3) {
        EXPECT_EQ(labels[3]->font, LabelFont::small);
    }
    // No two labels overlap.
    struct Box {
        int x0, y0, x1, y1;
    };
    std::vector<Box> boxes;
    for (auto *l : labels) {
        const bool big = l->font == LabelFont::large;
        const int w = int(l->text.size()) * (big ? kLargeCellW : kSmallCellW), h = big ? kLargeCellH : kSmallCellH;
        boxes.push_back({l->points[0].x, l->points[0].y - h, l->points[0].x + w, l->points[0].y});
    }
    for (size_t i = 0; i < boxes.size(); ++i)
        for (size_t j = i + 1; j < boxes.size(); ++j) {
            bool overlap = boxes[i].x0 < boxes[j].x1 && boxes[j].x0 < boxes[i].x1 &&
                           boxes[i].y0 < boxes[j].y1 && boxes[j].y0 < boxes[i].y1;
            EXPECT_FALSE(overlap) << labels[i]->text << " and " << labels[j]->text;
        }
    // Every considered place has its dot, labelled or not.
    EXPECT_EQ(d.of(Kind::line).size(), 11u);
}

// The default map's real places (the set-up's build): at every zoom the labels keep apart,
// and fewer of the smaller places are named as the view widens.
TEST(VectorLabels, RealPlacesNeverOverlapAndThinOutAsTheViewWidens)
{
    const std::string data = std::string(ZARN_BINARY_DIR) + "/vmap/data";
    if (!zarn::test::file_exists(data + "/places.dat"))
        GTEST_SKIP() << "no default vector map at " << data << " (scripts/make-vmap.sh)";
    TempDir dir;
    const std::string ini = dir.file("zarn.ini");
    write_file(ini, "[order]\r\ndatasets=CITIES\r\n[dataset:CITIES]\r\nscale=-:-;-;0,0,0,3\r\n");
    PROFILE_Open(ini.c_str());
    // The importance (population) of every place, by name.
    std::map<std::string, int32_t> importance;
    {
        MappedFile f;
        ASSERT_TRUE(f.open(data + "/places.dat"));
        size_t at = kPlacesHeaderSize;
        PlaceRecord p;
        while (NextPlaceRecord(f.data(), f.size(), &at, p)) {
            auto &v = importance[std::string(p.name, p.name_len)];
            v = std::max(v, p.importance);
        }
    }
    // From the world down to one county around Washington, then a view across 180 degrees.
    struct View {
        double lat, lon, span;
    } views[] = {{0, 0, 180}, {38, -96, 30}, {39, -77, 2.5}, {38.9, -77.05, 0.3}, {0, 180, 20}};
    int32_t previous_smallest = INT32_MAX;
    for (size_t i = 0; i < std::size(views); ++i) {
        const View &v = views[i];
        RecordingCanvas c;
        VectorMap m;
        m.data_dir = data;
        VectorDraw(c, m, 1024, 768, v.lat, v.lon, v.span * 4 / 3, v.span, ini.c_str());
        std::vector<LabelBox> boxes;
        int32_t smallest = INT32_MAX;
        for (const auto &r : c.recorded) {
            if (r.kind != Kind::label) continue;
            smallest = std::min(smallest, importance[r.text]);
            const bool big = r.font == LabelFont::large;
            const int w = int(r.text.size()) * (big ? kLargeCellW : kSmallCellW), h = big ? kLargeCellH : kSmallCellH;
            const LabelBox b{r.points[0].x, r.points[0].y - h, w, h};
            for (const auto &o : boxes)
                ASSERT_FALSE(b.x < o.x + o.w && o.x < b.x + b.w && b.y < o.y + o.h && o.y < b.y + b.h)
                    << r.text << " overlaps a label at " << v.lat << "," << v.lon << " span " << v.span;
            boxes.push_back(b);
        }
        EXPECT_GT(boxes.size(), 5u) << v.lat << "," << v.lon;
        EXPECT_LE(boxes.size(), size_t(LabelLimit(1024, 768)));
        // Zooming in names smaller places than the wider view did.
        if (i < 4) {
            EXPECT_LT(smallest, previous_smallest) << "span " << v.span;
            previous_smallest = smallest;
        }
    }
}

}  // namespace

// Areas and lines across the meridian opposite the view's centre: cut there, never drawn as
// bars across the window, and the cut left without an outline.
TEST_F(VectorDrawTest, AreasAndLinesAreCutAtTheBackMeridian)
{
    profile(kUsaProfile);
    auto along = [](MicroRing &ring, int lon1, int lat1, int lon2, int lat2) {
        for (int k = 0; k < 20; ++k)
            ring.push_back({int32_t((lon1 + (lon2 - lon1) * k / 20.0) * D), int32_t((lat1 + (lat2 - lat1) * k / 20.0) * D)});
    };
    MicroRing land, south;
    along(land, 20, 50, 100, 50);   // a northern land from 20E to 100E, across 60E
    along(land, 100, 50, 100, 80);
    along(land, 100, 80, 20, 80);
    along(land, 20, 80, 20, 50);
    along(south, -180, -70, 0, -70);   // round the south pole, split at 180 as the sources are
    along(south, 0, -70, 180, -70);
    south.push_back({180 * D, -90 * D});
    south.push_back({-180 * D, -90 * D});
    LayerWriter water, roads;
    water.add(5, "B20", "Land", {land});
    water.add(5, "B20", "South", {south});
    roads.add(4, "B11", "Parallel", {{{40 * D, 60 * D}, {80 * D, 60 * D}}});
    write_layer("USA", "water", water);
    write_layer("USA", "roads", roads);

    struct View {
        const char *what;
        double lat, lon, span;
        size_t land_pieces;   // fills of "Land" and "South" together
    };
    const View views[] = {
        {"pole view centred at 120W", 60, -120, 90, 2},
        {"90N 120W to 40N 60W", 65, -90, 60, 2},
        {"whole world centred at 120W", 0, -120, 360, 4},
        {"whole world centred at 0", 0, 0, 360, 2},
    };
    for (const View &v : views) {
        SCOPED_TRACE(v.what);
        Drawing d = draw(v.lat, v.lon, v.span);
        auto visible = [](VecPoint p) { return p.x >= 0 && p.x < 100 && p.y >= 0 && p.y < 100; };
        for (Kind k : {Kind::fill_polygon, Kind::polyline, Kind::line})
            for (const RecordedPrimitive *r : d.of(k)) {
                const auto &p = r->points;
                for (size_t i = 0; i < p.size(); ++i) {
                    const VecPoint a = p[i], b = p[(i + 1) % p.size()];
                    if (k != Kind::fill_polygon && i + 1 == p.size()) break;
                    if (visible(a) || visible(b)) {
                        EXPECT_LE(std::abs(a.x - b.x), 50)
                            << "edge " << a.x << "," << a.y << " - " << b.x << "," << b.y;
                    }
                }
            }
        EXPECT_EQ(d.of(Kind::fill_polygon).size(), v.land_pieces);
    }
}

// An island split at 180 degrees, as the sources store it: both halves filled, their shores
// outlined, the seam between them not.
TEST_F(VectorDrawTest, TheSeamAt180DegreesIsNotOutlined)
{
    profile(kUsaProfile);
    LayerWriter water;
    water.add(5, "B20", "West half", {{{179 * D, 70 * D}, {180 * D, 70 * D}, {180 * D, 71 * D}, {179 * D, 71 * D}}});
    water.add(5, "B20", "East half", {{{-180 * D, 70 * D}, {-179 * D, 70 * D}, {-179 * D, 71 * D}, {-180 * D, 71 * D}}});
    write_layer("USA", "water", water);
    for (double centre : {180.0, -179.5, 179.5}) {
        SCOPED_TRACE("centred at " + std::to_string(centre));
        Drawing d = draw(70.5, centre, 4.0);
        ASSERT_EQ(d.of(Kind::fill_polygon).size(), 2u) << d.err;
        int seam_x = INT_MIN;   // the west half's east edge
        for (VecPoint p : d.of(Kind::fill_polygon)[0]->points) seam_x = std::max<int>(seam_x, p.x);
        size_t segments = 0;
        for (const RecordedPrimitive *l : d.of(Kind::polyline))
            for (size_t i = 1; i < l->points.size(); ++i) {
                const VecPoint a = l->points[i - 1], b = l->points[i];
                ++segments;
                if (std::abs(a.x - b.x) <= 1 && a.y != b.y) {
                    EXPECT_GT(std::abs(a.x - seam_x), 1) << "a shore along the seam at x " << a.x;
                }
            }
        EXPECT_EQ(segments, 6u);   // three shore edges of each half
    }
}

// Labels are placed inside the window: a place near an edge is named on the side with room,
// a place outside the window (though inside the wider view box) is not considered at all.
TEST_F(VectorDrawTest, LabelsStayInsideTheWindow)
{
    profile("[order]\r\ndatasets=CITIES\r\n[dataset:CITIES]\r\nscale=-:-;-;0,0,0,1\r\n");
    struct Case {
        const char *name;
        int32_t lat, lon;
        bool drawn;
    };
    const Case cases[] = {
        {"New York", D / 2, D * 97 / 100, true},   // at the right edge: named on its left
        {"Far West", D * 3 / 4, D * 3 / 100, true},    // at the left edge: named on its right
        {"South", D * 2 / 100, D / 2, true},       // near the bottom: above its dot
        {"Beyond", D / 2, -D / 20, false},                // west of the window, in the view box
        {"Above", D * 103 / 100, D / 2, false},           // north of the window, in the margin
    };
    std::vector<PlaceOut> places;
    for (const Case &c : cases) places.push_back({c.lat, c.lon, 100, c.name});
    write_file(data + "/places.dat", PlacesBytes(places));
    Drawing d = draw();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const RecordedPrimitive *label = nullptr;
        for (const RecordedPrimitive *l : d.of(Kind::label))
            if (l->text == c.name) label = l;
        ASSERT_EQ(label != nullptr, c.drawn);
        if (!label) continue;
        const bool big = label->font == LabelFont::large;
        const int w = int(label->text.size()) * (big ? kLargeCellW : kSmallCellW), h = big ? kLargeCellH : kSmallCellH;
        EXPECT_GE(label->points[0].x, 0);
        EXPECT_LE(label->points[0].x + w, 100);
        EXPECT_GE(label->points[0].y - h, 0);
        EXPECT_LE(label->points[0].y, 100);
    }
    EXPECT_EQ(d.of(Kind::line).size(), 3u);   // the dots of the places in the window
}

// Near a pole the meridians crowd together at the top edge: their labels never overlap.
TEST_F(VectorDrawTest, MeridianLabelsNearAPoleKeepApart)
{
    profile("[order]\r\ndatasets=GRID\r\n[dataset:GRID]\r\nscale=-:5,5,5,1;-;-\r\n");
    for (double lat : {60.0, 75.0, 45.0}) {
        SCOPED_TRACE("centred at " + std::to_string(lat) + "N");
        Drawing d = draw(lat, -120, 90, true);
        std::vector<std::pair<int, int>> spans;   // the meridian labels along the top
        for (const RecordedPrimitive *l : d.of(Kind::label))
            if (l->points[0].y == 9) spans.push_back({l->points[0].x, l->points[0].x + int(l->text.size()) * kSmallCellW});
        ASSERT_FALSE(spans.empty());
        std::sort(spans.begin(), spans.end());
        for (size_t i = 1; i < spans.size(); ++i) EXPECT_LE(spans[i - 1].second, spans[i].first);
    }
}
