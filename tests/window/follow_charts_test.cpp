// Follow Charts as a sailor meets it: a trip played back across two panels of the shared
// chart set 12205 that overlap along an edge, made from the panels' own PLY outlines. The
// second panel opens as the boat crosses into it, once, however long the boat runs along the
// edge first and after; off every chart the world map comes back.
#include "tests/harness/harness.h"
#include "tests/window/gps_screen.h"

#include "tracklog/tracklog_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <regex>
#include <unistd.h>

using namespace zarn::test;

namespace {

struct LatLon {
    double lat = 0, lon = 0;
};

// The PLY outline a chart's header gives.
std::vector<LatLon> ply_outline(const std::string &path)
{
    std::string head = read_file(path);
    head = head.substr(0, head.find('\x1a'));
    std::vector<LatLon> ring;
    const std::regex ply("PLY/[0-9]+,([-0-9.]+),([-0-9.]+)");
    for (std::sregex_iterator i(head.begin(), head.end(), ply), end; i != end; ++i)
        ring.push_back({std::stod((*i)[1]), std::stod((*i)[2])});
    return ring;
}

bool inside(const std::vector<LatLon> &ring, LatLon p)
{
    bool in = false;
    for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++)
        if ((ring[i].lat > p.lat) != (ring[j].lat > p.lat) &&
            p.lon < ring[j].lon + (ring[i].lon - ring[j].lon) * (p.lat - ring[j].lat) / (ring[i].lat - ring[j].lat))
            in = !in;
    return in;
}

// The point `metres` north and `east` metres east of p (near enough over a few kilometres).
LatLon moved(LatLon p, double north, double east)
{
    constexpr double kPi = 3.14159265358979323846;
    return {p.lat + north / 110574.0, p.lon + east / (111319.5 * std::cos(p.lat * kPi / 180))};
}

LatLon along(LatLon a, LatLon b, double t) { return {a.lat + (b.lat - a.lat) * t, a.lon + (b.lon - a.lon) * t}; }

// The edge of a ring whose middle lies furthest in a direction (`key` of the middle).
template <class Key>
std::pair<LatLon, LatLon> extreme_edge(const std::vector<LatLon> &ring, Key key)
{
    size_t best = 0;
    for (size_t i = 1; i < ring.size(); ++i)
        if (key(along(ring[i], ring[(i + 1) % ring.size()], 0.5)) > key(along(ring[best], ring[(best + 1) % ring.size()], 0.5)))
            best = i;
    return {ring[best], ring[(best + 1) % ring.size()]};
}

TEST(FollowCharts, TheNextChartOpensOnceAsTheBoatCrossesAndTheWorldOffEveryChart)
{
    ZARN_REQUIRE_DATA("charts/12205/12205_1.KAP");
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    const std::string north_chart = data_path("charts/12205/12205_1.KAP");
    const std::string south_chart = data_path("charts/12205/12205_3.KAP");
    const std::vector<LatLon> north = ply_outline(north_chart), south = ply_outline(south_chart);
    ASSERT_GE(north.size(), 3u);
    ASSERT_GE(south.size(), 3u);

    // The north panel's southern edge, which the south panel overlaps by about a kilometre,
    // and the south panel's eastern edge, beyond which lies the open sea.
    const auto [s0, s1] = extreme_edge(north, [](LatLon p) { return -p.lat; });
    const auto [e0, e1] = extreme_edge(south, [](LatLon p) { return p.lon; });
    const LatLon edge_mid = along(s0, s1, 0.5);
    std::vector<LatLon> trip;
    // Each part of the trip lasts a few seconds at x10, so that a chart opening slowly on a busy
    // machine still opens before the boat is in the next part.
    for (int k = 0; k < 40; ++k) trip.push_back(moved(edge_mid, 8000 - k * 25, 0));    // on the north panel
    for (int km = 7; km >= 2; --km) trip.push_back(moved(edge_mid, km * 1000, 0));
    // Along the edge, a hundred metres either side of it, on the north panel still.
    auto edge_run = [&] {
        for (int k = 0; k <= 16; ++k) trip.push_back(moved(along(s0, s1, 0.35 + 0.3 * k / 16), k % 2 ? -100 : 100, 0));
    };
    edge_run();
    for (double m : {400.0, 800.0, 2000.0, 4000.0}) trip.push_back(moved(edge_mid, -m, 0));
    for (int k = 0; k < 30; ++k) trip.push_back(moved(edge_mid, -6000 - k * 10, 0));
    edge_run();   // now on the south panel
    const LatLon deep_south = moved(edge_mid, -6000, 0), sea = moved(along(e0, e1, 0.5), 0, 3000);
    for (int k = 0; k <= 20; ++k) trip.push_back(along(deep_south, sea, k / 20.0));
    for (int k = 1; k <= 30; ++k) trip.push_back(moved(sea, 0, k * 100));

    // The trip is what it is meant to be on the charts' own outlines.
    ASSERT_TRUE(inside(north, trip.front()) && !inside(south, trip.front()));
    ASSERT_TRUE(inside(south, deep_south) && !inside(north, deep_south));
    ASSERT_TRUE(!inside(north, sea) && !inside(south, sea));
    for (int side : {100, -100}) {
        const LatLon p = moved(edge_mid, side, 0);
        ASSERT_TRUE(inside(south, p)) << "the panels overlap along the edge";
        ASSERT_EQ(inside(north, p), side > 0);
    }

    TempDir work;
    std::string log = TrackLogHeaderLine(1418000000);
    for (size_t i = 0; i < trip.size(); ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "10:%02d:%02d", int(i / 60), int(i % 60));
        log += TrackLogRecordLine(TrackLogRecordText(1, trip[i].lat, trip[i].lon, 6.0, 180), "12/08/2014", time);
    }
    log += TrackLogEndLine(1418000000 + static_cast<long>(trip.size()));
    const std::string path = work.file("trip.zlog");
    write_file(path, log);

    XServer x;
    Viewer::Options o;
    // The harness's maps (its world picture among them) with the two panels linked in.
    o.prepare = [&](const std::string &home) {
        for (const std::string &chart : {north_chart, south_chart})
            ::symlink(chart.c_str(), (home + "/maps/" + chart.substr(chart.rfind('/') + 1)).c_str());
        write_file(home + "/maps/map.db", "12205_1.KAP Cape Henry, north\n12205_3.KAP Cape Henry, south\n");
    };
    o.general = {"instruments=off"};
    // The bounds kept between runs go to the test's own cache.
    o.env = {{"XDG_CACHE_HOME", work.file("cache")}};
    o.sections = "[Layout]\r\nmain=900x700+0+0\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()).find(Viewer::kWorldTitle) != std::string::npos; }))
        << x.title(v.main_window());

    // Off until the user turns it on (the profile keeps the choice: below).
    ASSERT_TRUE(choose_menu(v, "view", "Follow Charts"));

    ASSERT_TRUE(choose_menu(v, "gps", "Track from Log..."));
    const XWindow files = x.wait_window("Select a log file");
    ASSERT_NE(files, 0u) << v.save_screenshot("follow-nofiles");
    enter_path(x, files, path);
    if (HasFatalFailure()) return;
    ASSERT_NE(x.wait_window(path), 0u) << v.save_screenshot("follow-nodialog");
    click_centre(x, x.geometry(v.widget_window("bul.play", true)));   // at x10

    auto current = [&] { return v.profile_value("Maps", "current").value_or(""); };
    ASSERT_TRUE(wait_until([&] { return current() == "12205_3.kap"; }, milliseconds(60000)))
        << "shown: " << current() << "\n" << v.save_screenshot("follow-nosouth") << "\n" << v.output();
    v.save_screenshot("follow-south-chart");
    ASSERT_TRUE(wait_until([&] { return current() == "world.des"; }, milliseconds(60000)))
        << "shown: " << current() << "\n" << v.save_screenshot("follow-noworld");
    // Each map opened once, in the trip's order: the history holds no flip back and forth.
    // (A chart is kept under its name folded to lower case.)
    EXPECT_EQ(v.profile_value("Maps", "map1").value_or(""), "12205_3.kap");
    EXPECT_EQ(v.profile_value("Maps", "map2").value_or(""), "12205_1.kap");
    EXPECT_EQ(v.profile_value("Maps", "map3").value_or(""), "world.des");
    EXPECT_EQ(v.profile_value("Maps", "map4").value_or(""), "");
    // The bounds were kept for the next run.
    EXPECT_NE(read_file(work.file("cache") + "/zarn/map-bounds").find("12205_3"), std::string::npos);
    ASSERT_TRUE(v.close().has_value());
    EXPECT_EQ(v.profile_value("Charts", "follow").value_or(""), "on");
}

// An electronic chart cell never opened before has no extent to follow by until it is
// converted: with Follow Charts on the viewer converts it in the background, and the boat in
// the cell's waters then gets the cell, without anyone opening it first.
TEST(FollowCharts, ACellNeverOpenedIsConvertedAndOpensWhereItHoldsTheBoat)
{
    ZARN_REQUIRE_DATA("enc/US4MD81M/US4MD81M.000");
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir work;
    // Off Cove Point, inside the cell's extent (38.35-39.05 N, 75.99-76.62 W) and well clear
    // of its edges; a fix every second, played at x10, for as long as the test may wait.
    std::string log = TrackLogHeaderLine(1418000000);
    for (int i = 0; i < 1200; ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "10:%02d:%02d", i / 60, i % 60);
        log += TrackLogRecordLine(TrackLogRecordText(1, 38.70 + i * 1e-6, -76.40, 6.0, 0), "12/08/2014", time);
    }
    log += TrackLogEndLine(1418001200);
    const std::string path = work.file("cell.zlog");
    write_file(path, log);

    XServer x;
    Viewer::Options o;
    o.general = {"instruments=off"};
    o.env = {{"XDG_CACHE_HOME", work.file("cache")}};
    o.sections = "[Charts]\r\nfollow=on\r\n[Layout]\r\nmain=900x700+0+0\r\n";
    o.prepare = [&](const std::string &home) {
        for (const auto &e : std::filesystem::directory_iterator(data_path("enc/US4MD81M")))
            std::filesystem::create_symlink(e.path(), home + "/maps/" + e.path().filename().string());
        write_file(home + "/maps/map.db", "US4MD81M.000 Cove Point to Hackett Point\n");
    };
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(choose_menu(v, "gps", "Track from Log..."));
    const XWindow files = x.wait_window("Select a log file");
    ASSERT_NE(files, 0u);
    enter_path(x, files, path);
    if (HasFatalFailure()) return;
    ASSERT_NE(x.wait_window(path), 0u);
    click_centre(x, x.geometry(v.widget_window("bul.play", true)));
    EXPECT_TRUE(wait_until([&] { return v.profile_value("Maps", "current").value_or("") == "US4MD81M.000"; },
                           milliseconds(90000)))
        << v.profile_value("Maps", "current").value_or("") << "\n" << v.save_screenshot("follow-nocell");
    v.save_screenshot("follow-cell");
    EXPECT_FALSE(std::filesystem::is_empty(work.file("cache") + "/zarn/enc"));
}

// A map whose bounds can be read but which does not open (a picture whose header is whole
// and whose pixels are cut off) is tried once: its message shows once, however long the boat
// stays in its waters, and the next map that holds the boat opens as usual.
TEST(FollowCharts, AMapThatDoesNotOpenIsToldOnceAndSkipped)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir work;
    constexpr double kNorth = 45.52, kWest = -122.68, kDeg = 1e-5;
    constexpr int kW = 2400, kH = 1800;
    std::string ppm = "P6\n" + std::to_string(kW) + " " + std::to_string(kH) + "\n255\n";
    ppm.append(size_t(kW) * kH * 3, char(0xc0));
    write_file(work.file("chart.ppm"), ppm);
    std::vector<std::string> argv = {ZARN_TOOL_BIN, "kap", "encode", "--title", "Good Chart"};
    for (auto [cx, cy] : {std::pair{0, 0}, {kW - 1, 0}, {kW - 1, kH - 1}, {0, kH - 1}}) {
        char ref[128];
        std::snprintf(ref, sizeof ref, "%d,%d,%.10f,%.10f", cx, cy, kNorth - cy * kDeg, kWest + cx * 1.5 * kDeg);
        argv.push_back("--ref");
        argv.push_back(ref);
    }
    argv.push_back(work.file("chart.ppm"));
    argv.push_back(work.file("good.kap"));
    const RunResult made = run(argv);
    ASSERT_EQ(made.status, 0) << made.err;

    // The picture: 45 31.20 N to 45 30.00 N, 122 37.20 W to 122 36.00 W, east of the chart.
    const std::string broken = "/* XPM */\nstatic char *p[] = {\n\"2000 1000 1 1\",\n\". c #808080\",\n\"....";
    std::string log = TrackLogHeaderLine(1418000000);
    int n = 0;
    auto fix = [&](double lat, double lon) {
        char time[24];
        std::snprintf(time, sizeof time, "10:%02d:%02d", n / 60, n % 60);
        log += TrackLogRecordLine(TrackLogRecordText(1, lat, lon, 6.0, 90), "12/08/2014", time);
        ++n;
    };
    for (int i = 0; i < 30; ++i) fix(45.51, -122.61 + i * 1e-5);   // in the picture's waters
    for (int i = 0; i < 10; ++i) fix(45.51, -122.66 + i * 1e-5);   // on the chart
    log += TrackLogEndLine(1418000000 + n);
    const std::string path = work.file("trip.zlog");
    write_file(path, log);

    XServer x;
    Viewer::Options o;
    o.general = {"instruments=off"};
    o.env = {{"XDG_CACHE_HOME", work.file("cache")}};
    o.sections = "[Charts]\r\nfollow=on\r\n[Layout]\r\nmain=900x700+0+0\r\n";
    o.prepare = [&](const std::string &home) {
        std::filesystem::copy_file(work.file("good.kap"), home + "/maps/good.kap");
        write_file(home + "/maps/broken.xpm", broken);
        write_file(home + "/maps/broken.des", "Broken\nbroken\n\n453120N1223720W, 0, 0\n453000N1223600W, 1999, 999\n");
        write_file(home + "/maps/map.db", "broken.des Broken picture\ngood.kap Good chart\n");
    };
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(choose_menu(v, "gps", "Track from Log..."));
    const XWindow files = x.wait_window("Select a log file");
    ASSERT_NE(files, 0u);
    enter_path(x, files, path);
    if (HasFatalFailure()) return;
    ASSERT_NE(x.wait_window(path), 0u);
    click_centre(x, x.geometry(v.widget_window("bul.play", true)));

    const XWindow err = x.wait_window("Error");
    ASSERT_NE(err, 0u) << v.save_screenshot("follow-noerror");
    std::optional<Rect> ok;
    ASSERT_TRUE(wait_until([&] { return (ok = x.find_text(x.capture(err), "OK")).has_value(); }));
    const Rect e = x.geometry(err);
    x.click(e.x + ok->x + ok->width / 2, e.y + ok->y + ok->height / 2);
    ASSERT_TRUE(wait_until([&] { return !x.viewable(err); }));
    // The good chart opening means every fix in the picture's waters was taken.
    ASSERT_TRUE(wait_until([&] { return v.profile_value("Maps", "current").value_or("") == "good.kap"; }))
        << v.profile_value("Maps", "current").value_or("") << "\n" << v.save_screenshot("follow-nogood");
    EXPECT_FALSE(x.viewable(err)) << "the message came again\n" << v.save_screenshot("follow-again");
    EXPECT_EQ(v.profile_value("Maps", "map1").value_or(""), "world.des");
}

}  // namespace
