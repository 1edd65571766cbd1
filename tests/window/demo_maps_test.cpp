// The demo map directory that scripts/make-demo.sh builds, opened map by map in the viewer:
// the picture map, the GeoTIFF and the chart each show exactly what GDAL decodes from the
// same file, and over the chart the status bar tells the position under the pointer.
#include "enc/palette.h"
#include "tests/testutil/gpsserver_support.h"
#include "tests/window/gps_screen.h"
#include "tests/window/raster_reference.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>

#include "geo/coord_format.h"

using namespace zarn::test;

namespace {

// Builds the demo maps once into the build tree (later runs reuse them; parallel tests wait
// for the first). Empty on success, else why the demo could not be made.
std::string make_demo(std::string &maps_dir)
{
    const std::string demo = std::string(ZARN_BINARY_DIR) + "/tests/demo-maps";
    maps_dir = demo + "/maps";
    if (!have_program("npm")) return "npm is not installed";
    for (const char *tool : {"gdal_translate", "gdal_rasterize", "ogr2ogr", "awk"})
        if (!have_program(tool)) return std::string(tool) + " is not installed";
    ::mkdir((std::string(ZARN_BINARY_DIR) + "/tests").c_str(), 0755);
    const std::string lock_path = std::string(ZARN_BINARY_DIR) + "/tests/demo-maps.lock";
    const int lock = ::open(lock_path.c_str(), O_CREAT | O_RDWR | O_CLOEXEC, 0644);
    if (lock < 0) return "cannot open " + lock_path;
    ::flock(lock, LOCK_EX);
    // Offline, npm would retry for minutes: give up soon and skip.
    const RunResult r = run({"env", "npm_config_fetch_retries=1", "npm_config_fetch_timeout=30000",
                             "bash", std::string(ZARN_SOURCE_DIR) + "/scripts/make-demo.sh", demo,
                             ZARN_BINARY_DIR});
    ::flock(lock, LOCK_UN);
    ::close(lock);
    if (r.status != 0) return "make-demo.sh failed (offline?): " + r.err.substr(0, 400);
    return "";
}

struct DemoCase {
    const char *label;
    const char *current;   // the map named in [Maps] current
    const char *title;
    const char *file;      // the raster file GDAL decodes
    std::vector<std::string> bands;
    int zoom;              // the zoom it opens at
};
void PrintTo(const DemoCase &c, std::ostream *os) { *os << c.label; }

class DemoMaps : public ::testing::TestWithParam<DemoCase> {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb") || !have_program("gdalinfo")) GTEST_SKIP() << "needs Xvfb and GDAL";
        const std::string why = make_demo(maps);
        if (!why.empty()) GTEST_SKIP() << "no demo maps: " << why;
        x = std::make_unique<XServer>();
    }

    void start(const std::string &current, const std::string &sections = "")
    {
        Viewer::Options o;
        o.mapdir = maps;
        o.make_maps = false;
        // Positions in decimal degrees, should the read-out show them.
        o.general = {"ddd=2"};
        o.sections = "[Maps]\r\ncurrent=" + current + "\r\n" + sections;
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

    std::string maps;
    TempDir work;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Viewer> viewer;
    XWindow draw = 0;
};

}  // namespace

TEST_P(DemoMaps, OpensAndShowsWhatGdalDecodes)
{
    const DemoCase &c = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(c.current));
    ASSERT_TRUE(wait_until([&] {
        return x->title(viewer->main_window()) == std::string("Kelvor Map Viewer - [") + c.title + "]";
    })) << x->title(viewer->main_window()) << "\n" << viewer->output();

    const std::string file = maps + "/" + c.file;
    int w = 0, h = 0;
    ASSERT_TRUE(gdal_size(file, w, h)) << file;
    const Rect v = x->geometry(draw);
    std::string error;
    const MapWindow ref = gdal_window(file, 0, 0, v.width * c.zoom, v.height * c.zoom, w, h,
                                      c.bands, work.path(), error);
    ASSERT_EQ(error, "");
    std::string why;
    const bool same = wait_until([&] {
        return (why = raster_view_mismatch(x->capture(v), ref, 0, 0, c.zoom, w, h)).empty();
    }, milliseconds(40000), milliseconds(100));
    if (!same) viewer->save_screenshot(std::string("demo-") + c.label);
    EXPECT_EQ(why, "");
    // Not a blank: the view holds several map colours.
    const Image shot = x->capture(v);
    EXPECT_LT(shot.count(zarn::test::Rgb::hex(0xD6E3FF)), size_t(v.width) * v.height * 9 / 10);
    EXPECT_LT(shot.count(shot.at(0, 0)), size_t(v.width) * v.height * 9 / 10);
}

INSTANTIATE_TEST_SUITE_P(
    Demo, DemoMaps,
    ::testing::Values(
        DemoCase{"picture", "eastcoast.des", "US East Coast", "eastcoast.xpm", {"-expand", "rgb"}, 1},
        DemoCase{"geotiff", "chesapeake.des", "Chesapeake Bay", "chesapeake.tif",
                 {"-b", "1", "-b", "2", "-b", "3"}, 4},
        DemoCase{"chart", "hampton.kap", "Hampton Roads", "hampton.kap", {"-expand", "rgb"}, 4}),
    [](const auto &info) { return std::string(info.param.label); });

// Making the demo again (every scripts/run.sh does) keeps what the user made of it: a map
// added to map.db, the profile with its current map; the demo maps are remade only when what
// they are made from changed.
TEST(DemoAgain, KeepsTheUsersMapsAndProfileAndRemakesOnlyChangedMaps)
{
    for (const char *tool : {"Xvfb", "gdalinfo"})
        if (!have_program(tool)) GTEST_SKIP() << "needs " << tool;
    std::string shared;
    const std::string why = make_demo(shared);
    if (!why.empty()) GTEST_SKIP() << "no demo maps: " << why;
    TempDir tmp;
    const std::string demo = tmp.file("demo");
    ASSERT_EQ(run({"cp", "-a", std::string(ZARN_BINARY_DIR) + "/tests/demo-maps", demo}).status, 0);
    const std::string maps = demo + "/maps", ini = demo + "/home/zarn.ini";
    auto make_again = [&] {
        const RunResult r = run({"bash", std::string(ZARN_SOURCE_DIR) + "/scripts/make-demo.sh",
                                 demo, ZARN_BINARY_DIR});
        EXPECT_EQ(r.status, 0) << r.err;
    };
    auto mtime = [](const std::string &path) {
        struct stat st {};
        return ::stat(path.c_str(), &st) == 0 ? st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec : -1LL;
    };

    // The user adds a map and makes it current.
    write_file(maps + "/mine.des", "My own map\nmine\n\n");
    write_file(maps + "/map.db", read_file(maps + "/map.db") + "mine.des My own map\n");
    std::string profile = read_file(ini);
    // The demo's current map: the electronic chart where the real data is, else the GeoTIFF.
    const size_t at = profile.find("current=");
    ASSERT_NE(at, std::string::npos) << profile;
    profile.replace(at, profile.find('\r', at) - at, "current=mine.des");
    write_file(ini, profile + "[Layout]\r\nmain=700x500+20+30\r\n");
    const std::string kept_profile = read_file(ini), kept_db = read_file(maps + "/map.db");
    const long long tif = mtime(maps + "/chesapeake.tif");
    ASSERT_GT(tif, 0);

    make_again();
    EXPECT_EQ(read_file(ini), kept_profile);
    EXPECT_EQ(read_file(maps + "/map.db"), kept_db);
    EXPECT_EQ(mtime(maps + "/chesapeake.tif"), tif) << "an unchanged demo map was made again";

    // Sources that changed (a newer checkout): the demo maps are made afresh, the user's
    // map, map list and profile stay.
    write_file(maps + "/.demo-sources", "older\n");
    make_again();
    EXPECT_NE(mtime(maps + "/chesapeake.tif"), tif);
    EXPECT_TRUE(file_exists(maps + "/chesapeake.tif"));
    EXPECT_TRUE(file_exists(maps + "/hampton.kap"));
    EXPECT_EQ(read_file(maps + "/mine.des"), "My own map\nmine\n\n");
    EXPECT_EQ(read_file(maps + "/map.db"), kept_db);
    EXPECT_EQ(read_file(ini), kept_profile);
}

using DemoChart = DemoMaps;

TEST_F(DemoChart, PointerOverAKnownPositionShowsItInTheStatusBar)
{
    ASSERT_NO_FATAL_FAILURE(start("hampton.kap"));
    ASSERT_TRUE(wait_until([&] {
        return x->title(viewer->main_window()) == "Kelvor Map Viewer - [Hampton Roads]";
    }));
    // The chart is plate carree: REF points every 1575 columns (0.4 degrees of longitude
    // from 76.6 W) and every 1500 rows (0.3 degrees of latitude down from 37.35 N), so
    // 37.19 N 76.28 W lies on chart pixel (1260, 800): view pixel (315, 200) at zoom 4.
    const int px = 1260, py = 800;
    const double lat = 37.35 - py * 0.3 / 1500, lon = -76.6 + px * 0.4 / 1575;
    ASSERT_NEAR(lat, 37.19, 1e-9);
    ASSERT_NEAR(lon, -76.28, 1e-9);
    const XWindow status = viewer->widget_window("text_1");
    ASSERT_NE(status, 0u);
    const Rect v = x->geometry(draw);
    // Away first, then onto the position.
    x->move(v.x + 20, v.y + 20);
    x->move(v.x + px / 4, v.y + py / 4);
    // The chart is calibrated by its REF points: the read-out names the position.
    const std::string want = std::string(FormatLatitude(kCoordDeg, lat).c_str()) + " " +
                             FormatLongitude(kCoordDeg, lon).c_str();
    EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(status), want).has_value(); }))
        << "the status bar does not show \"" << want << "\"";
}

// The demo as the README starts it (the replaying server at 20 times, the demo's electronic
// chart as the current map): once tracking starts, the boat is on the chart, drawn over the
// chart's water, within the wait of one step (its trip starts inside the cell; a trip that
// reached the cell only after minutes would fail here).
TEST_F(DemoChart, TheReplayedBoatIsOnTheElectronicChartAsSoonAsTrackingStarts)
{
    if (!file_exists(maps + "/US4MD81M.000")) GTEST_SKIP() << "no real data folder: the demo has no electronic chart";
    Child server;
    const int port = StartGpsServer(server, {"--replay", maps + "/../track.zlog", "--speed", "20", "--loop"},
                                    work.file("server.log"));
    ASSERT_NE(port, 0) << read_file(work.file("server.log"));
    ASSERT_NO_FATAL_FAILURE(start("US4MD81M.000", "[Servers]\r\nserver1=127.0.0.1:" + std::to_string(port) + "\r\n"));
    ASSERT_TRUE(wait_until([&] {
        return x->title(viewer->main_window()).find("US4MD81M, edition 31") != std::string::npos;
    })) << x->title(viewer->main_window()) << "\n" << viewer->output();
    ASSERT_TRUE(choose_menu(*viewer, "gps", "Start Tracking"));
    const Rect v = x->geometry(draw);
    x->move(v.x + v.width - 2, v.y + v.height - 2);

    // The green mark of a fix, anywhere in the view.
    const auto green = mark_pixels(3);
    const std::vector<std::pair<std::pair<int, int>, zarn::test::Rgb>> mark(green.begin(), green.end());
    int mx = -1, my = -1;
    Image shot;
    const bool found = wait_until([&] {
        shot = x->capture(v);
        for (int y = 7; y + 8 < shot.height(); ++y)
            for (int x0 = 7; x0 + 8 < shot.width(); ++x0) {
                bool all = true;
                for (const auto &[off, colour] : mark)
                    if (!(shot.at(x0 - 7 + off.first, y - 7 + off.second) == colour)) {
                        all = false;
                        break;
                    }
                if (all) {
                    mx = x0, my = y;
                    return true;
                }
            }
        return false;
    });
    ASSERT_TRUE(found) << "no boat on the chart: " << viewer->save_screenshot("demo-boat");
    // Around the boat, the chart's water shades (the trip keeps to the channel).
    size_t water = 0, around = 0;
    for (int y = std::max(0, my - 40); y < std::min(shot.height(), my + 40); ++y)
        for (int x0 = std::max(0, mx - 40); x0 < std::min(shot.width(), mx + 40); ++x0) {
            ++around;
            const zarn::test::Rgb c = shot.at(x0, y);
            for (ChartColour band : {kVeryShallow, kShallow, kMedium, kDeep}) {
                const ::Rgb w = ChartRgb(ChartPalette::day, band);
                if (c.r == w.r && c.g == w.g && c.b == w.b) {
                    ++water;
                    break;
                }
            }
        }
    EXPECT_GT(water, around / 2) << "the boat at " << mx << "," << my << " is not on the chart's water: "
                                 << viewer->save_screenshot("demo-boat");
}
