// Tracking with a real GPS server: the viewer connects to zarn-gpsserver replaying a small
// track log, draws the position marker on a calibrated picture map, re-centres near an edge,
// fills the GPS monitor and the digital speedometer, and reports refused and lost
// connections.
#include "tests/harness/harness.h"
#include "tests/testutil/gpsserver_support.h"
#include "tests/window/gps_screen.h"

#include "geo/coord_format.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <cstring>
#include <map>
#include <sstream>
#include <X11/Xlib.h>   // after gtest: its macros (None, Bool) clash with gtest's names

using namespace zarn::test;

namespace {

// The picture map: 1000 x 800 pixels from 45N 123W (pixel 0, 0) to 44N 122W (1000, 800), a
// checkerboard of 25-pixel squares so that a pan shows in the pixels.
constexpr int kMapWidth = 1000, kMapHeight = 800;
const Rgb kSquareA = Rgb::hex(0x80c080), kSquareB = Rgb::hex(0x4080ff);

double lon_of(double mx) { return -123.0 + mx / 1000.0; }
double lat_of(double my) { return 45.0 - my / 800.0; }
Rgb map_colour(int mx, int my) { return (mx / 25 + my / 25) % 2 == 0 ? kSquareA : kSquareB; }

void write_map(const TempDir &dir, bool calibrated)
{
    std::string xpm = "/* XPM */\nstatic char *test[] = {\n\"1000 800 2 1\",\n"
                      "\"a c #80c080\",\n\"b c #4080ff\",\n";
    std::string row(kMapWidth, 'a');
    for (int y = 0; y < kMapHeight; ++y) {
        for (int x = 0; x < kMapWidth; ++x) row[x] = map_colour(x, y) == kSquareA ? 'a' : 'b';
        xpm += "\"" + row + (y + 1 < kMapHeight ? "\",\n" : "\"\n");
    }
    xpm += "};\n";
    write_file(dir.file("test.xpm"), xpm);
    write_file(dir.file("test.des"),
               calibrated ? "Test map\ntest\n\n450000N1230000W, 0, 0\n440000N1220000W, 1000, 800\n\n"
                          : "Test map\ntest\n\n0N0E, 0, 0\n0N0E, 0, 0\n\n");
    write_file(dir.file("map.db"), "");
}

bool accepts(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

// The viewer's letters, as every request it sends carries them (the first adds the heading).
constexpr const char *kGpsRequestText = "SPDAVM";

struct Leg {
    double mx, my;   // map pixel of the position
    int seconds;     // how many one-second records
};

// A track log with one record per second: 12.4 knots, 61 m.
std::string track_log(const std::vector<Leg> &legs)
{
    std::string log = "zarnlog 1.0 Thu Dec 17 10:00:00 2026\n";
    int t = 0;
    char line[160];
    for (const Leg &leg : legs)
        for (int i = 0; i < leg.seconds; ++i, ++t) {
            std::snprintf(line, sizeof line, "1 %f %f 12.4 61 12/17/2026 10:%02d:%02d\n",
                          lat_of(leg.my), lon_of(leg.mx), t / 60, t % 60);
            log += line;
        }
    return log + "end Thu Dec 17 10:30:00 2026\n";
}

// Pixels of the view away from (x, y) that do not show the map at this origin.
int map_mismatches(const Image &view, int origin_x, int origin_y, int x, int y)
{
    int bad = 0;
    for (int vy = 3; vy < view.height(); vy += 17)
        for (int vx = 3; vx < view.width(); vx += 13) {
            if (std::abs(vx - x) < 12 && std::abs(vy - y) < 12) continue;
            if (!(view.at(vx, vy) == map_colour(vx + origin_x, vy + origin_y))) ++bad;
        }
    return bad;
}

class GpsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
    }

    // A failing test shows what the server said, and how it ended.
    void TearDown() override
    {
        if (!server || !HasFailure()) return;
        const bool up = server->running();
        std::fprintf(stderr, "--- server output (%s) ---\n%s--- end ---\n",
                     up ? "running" : "ended", server->output().c_str());
        if (!up && server->wait_exit(milliseconds(0)))
            std::cerr << "server: " << *server->wait_exit(milliseconds(0)) << "\n";
    }

    std::unique_ptr<Viewer> start_viewer(int port, bool calibrated,
                                         std::vector<std::string> general = {},
                                         const std::string &sections = "")
    {
        return start_viewer_with("127.0.0.1:" + std::to_string(port), calibrated,
                                 std::move(general), sections);
    }

    std::unique_ptr<Viewer> start_viewer_with(const std::string &server, bool calibrated,
                                         std::vector<std::string> general = {},
                                         const std::string &sections = "")
    {
        write_map(maps, calibrated);
        Viewer::Options o;
        o.mapdir = maps.path();
        o.general = std::move(general);
        o.sections = "[Maps]\r\ncurrent=test.des\r\n[Servers]\r\nserver1=" + server + "\r\n" +
                     sections;
        auto v = std::make_unique<Viewer>(*x, o);
        if (!v->wait_main_window()) ADD_FAILURE() << "no main window\n" << v->output();
        return v;
    }

    // zarn-gpsserver replaying `log` on `port` into `server`; left null (and the test
    // skipped) when this build's server cannot replay yet.
    void start_server(const std::string &log, int port)
    {
        write_file(dir.file("track.zlog"), log);
        auto p = std::make_unique<Process>(
            std::vector<std::string>{ZARN_GPSSERVER_BIN, "--listen", "127.0.0.1", "--port",
                                     std::to_string(port), "--replay", dir.file("track.zlog")},
            std::vector<std::pair<std::string, std::string>>{}, dir.path(),
            dir.file("server.log"));
        const bool up = wait_until([&] { return !p->running() || accepts(port); });
        if (!p->running()) {
            const std::string said = p->output();
            if (said.find("usage:") != std::string::npos) {
                GTEST_SKIP() << "zarn-gpsserver cannot replay a track log in this build";
            }
            FAIL() << "zarn-gpsserver ended: " << said;
        }
        ASSERT_TRUE(up) << "zarn-gpsserver does not accept connections on " << port;
        server = std::move(p);
    }

    Rect widget_rect(Viewer &v, const std::string &name)
    {
        const XWindow w = v.widget_window(name);
        return w ? x->geometry(w) : Rect{};
    }

    void click_centre(const Rect &r) { x->click(r.x + r.width / 2, r.y + r.height / 2); }

    // Pulls down a menu of the menu bar and chooses an item.
    void menu(Viewer &v, const std::string &cascade, const std::string &item)
    {
        const Rect c = widget_rect(v, cascade);
        ASSERT_GT(c.width, 0) << cascade;
        click_centre(c);
        XWindow w = 0;
        ASSERT_TRUE(wait_until([&] {
            w = v.widget_window(item, true);
            return w && x->viewable(w);
        })) << item;
        click_centre(x->geometry(w));
    }

    // The error dialog's button is a gadget without a window of its own: click on its label.
    void click_ok(XWindow dialog)
    {
        const auto ok = text_in(dialog, "OK");
        ASSERT_TRUE(ok.has_value());
        const Rect e = x->geometry(dialog);
        x->click(e.x + ok->x - kTextMargin + ok->width / 2,
                 e.y + ok->y - kTextMargin + ok->height / 2);
    }

    Image view(Viewer &v) { return x->capture(widget_rect(v, "draw_w")); }

    // A text in a window; the capture gets a light margin, so that a large font's descent
    // may reach past the window's bottom edge.
    std::optional<Rect> text_in(XWindow w, const std::string &text,
                                const std::string &font = "fixed")
    {
        return zarn::test::text_in(*x, w, text, font);
    }

    // A port nothing listens on until the test's own server does: held for the test, so no
    // other test's server is given it meanwhile (the viewer would track that one).
    int free_port() const { return port_.port(); }

    std::unique_ptr<XServer> x;
    TempDir maps, dir;
    ReservedPort port_;   // before the server: held until it is gone
    std::unique_ptr<Process> server;
};

TEST_F(GpsWindowTest, TrackingDrawsTheMarkerFillsTheMonitorAndRecentresNearAnEdge)
{
    const int port = free_port();
    ASSERT_NE(port, 0);
    auto v = start_viewer(port, true,
                          {"instruments=on", "speedometer=on", "analog_speedometer=off",
                           "digiposition=off", "utmposition=off", "units=english", "ddd=0"},
                          "[Layout]\r\ndigispeed=+700+500\r\n");   // off the map
    const Rect area = widget_rect(*v, "draw_w");
    ASSERT_GT(area.width, 200);
    ASSERT_GT(area.height, 100);
    ASSERT_TRUE(wait_until([&] { return map_mismatches(view(*v), 0, 0, -100, -100) == 0; }))
        << "the map is not shown";

    // First well inside the view, then 10 pixels from its right edge.
    const Leg inside{200.5, 60.5, 15};
    const Leg near_edge{area.width - 10 + 0.5, 60.5, 120};
    start_server(track_log({inside, near_edge}), port);
    if (!server) return;

    // The main toolbar's Toggle Tracking button, its last but one.
    std::vector<const WidgetInfo *> tools;
    for (const WidgetInfo *t : v->widgets().find_all("tool"))
        if (t->path.find(".main_w.work_area.toolbar.") != std::string::npos) tools.push_back(t);
    ASSERT_GE(tools.size(), 2u);
    const Rect toggle = x->geometry(tools[tools.size() - 2]->window);
    const Image resting = x->capture(toggle);

    menu(*v, "gps", "Monitor GPS...");
    const XWindow monitor = x->wait_window("Monitor GPS Connection");
    ASSERT_NE(monitor, 0u);
    EXPECT_TRUE(wait_until([&] {
        return text_in(monitor, "Not connected to GPS server") && text_in(monitor, "Start");
    })) << v->save_screenshot("monitor-idle");
    menu(*v, "gps", "Start Tracking");

    // The monitor shows the fix. A replayed log knows no fix mode: the server reports 0,
    // "Locked on", and the marker is the green one.
    const std::string lat = FormatLatitude(kCoordDms, lat_of(inside.my)).c_str();
    const std::string lon = FormatLongitude(kCoordDms, lon_of(inside.mx)).c_str();
    EXPECT_TRUE(wait_until([&] {
        return text_in(monitor, "Locked on") && text_in(monitor, lat) && text_in(monitor, "Stop");
    })) << v->save_screenshot("monitor");
    EXPECT_TRUE(text_in(monitor, lon.substr(0, 10)));   // the field shows its first characters
    EXPECT_TRUE(text_in(monitor, "14.3"));               // 12.4 knots in mph
    EXPECT_TRUE(text_in(monitor, "feet"));
    EXPECT_TRUE(text_in(monitor, "200"));                // 61 m
    // Every reply moves the tracking button's animation.
    EXPECT_TRUE(wait_until([&] { return !(x->capture(toggle) == resting); }));

    // The digital speedometer follows the heartbeat.
    const XWindow speedo = x->wait_by_instance("speedo");
    ASSERT_NE(speedo, 0u);
    EXPECT_EQ(x->geometry(speedo).x, 700);
    EXPECT_EQ(x->geometry(speedo).y, 500);
    EXPECT_TRUE(wait_until([&] {
        return text_in(speedo, "14.3", "-*-lucida-medium-r-normal-*-*-240-*-*-*-*-iso8859-*") &&
               text_in(speedo, "mph");
    })) << v->save_screenshot("speedo");

    // Closing the monitor uncovers the map; the marker is drawn again at the fix's pixel.
    const Rect cont = x->geometry(v->widget_window("Continue", true));
    click_centre(cont);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(monitor); }));
    EXPECT_TRUE(wait_until([&] { return mark_mismatches(view(*v), 3, 200, 60) == 0; }))
        << v->save_screenshot("marker");
    EXPECT_EQ(map_mismatches(view(*v), 0, 0, 200, 60), 0);

    // Near the edge the view re-centres on the fix before the marker is drawn. The pointer,
    // parked outside the viewer meanwhile, stays where it is: only a click pans with it.
    const Rect screen = x->screen();
    const int park_x = screen.width - 5, park_y = screen.height - 5;
    x->move(park_x, park_y);
    const int origin_x = area.width - 10 - area.width / 2;
    EXPECT_TRUE(wait_until([&] {
        const Image img = view(*v);
        return map_mismatches(img, origin_x, 0, area.width / 2, 60) == 0 &&
               mark_mismatches(img, 3, area.width / 2, 60) == 0;
    }, milliseconds(60000))) << v->save_screenshot("recentred");
    {
        Window root, child;
        int rx = 0, ry = 0, wx, wy;
        unsigned mask;
        XQueryPointer(x->dpy(), DefaultRootWindow(x->dpy()), &root, &child, &rx, &ry, &wx, &wy, &mask);
        EXPECT_EQ(rx, park_x);
        EXPECT_EQ(ry, park_y);
    }

    // While connected Start Tracking is disabled: picking it does nothing, not even a beep.
    const int bells = x->bells();
    menu(*v, "gps", "Start Tracking");
    x->key("Escape");
    ASSERT_NE(v->widget_window("draw_w", true), 0u);   // the viewer has handled the pick
    EXPECT_EQ(x->bells(), bells);

    // The monitor's button stops tracking and then reads "Start"; the toolbar starts again.
    menu(*v, "gps", "Monitor GPS...");
    ASSERT_TRUE(wait_until([&] { return x->viewable(monitor); }));
    click_centre(x->geometry(v->widget_window("tracking", true)));
    EXPECT_TRUE(wait_until([&] {
        return text_in(monitor, "Not connected to GPS server") && text_in(monitor, "Start");
    })) << v->save_screenshot("stopped");
    click_centre(toggle);
    EXPECT_TRUE(wait_until([&] { return text_in(monitor, "Locked on") && text_in(monitor, "Stop"); }))
        << v->save_screenshot("restarted");
    click_centre(x->geometry(v->widget_window("Continue", true)));
    ASSERT_TRUE(wait_until([&] { return !x->viewable(monitor); }));

    // The server going away leaves tracking on: the monitor says the server does not answer
    // and that the viewer is connecting again, in place of the old position, and no message
    // waits for the user.
    menu(*v, "gps", "Monitor GPS...");
    ASSERT_TRUE(wait_until([&] { return x->viewable(monitor); }));
    server->terminate();
    ASSERT_TRUE(server->wait_exit(milliseconds(10000)).has_value());
    EXPECT_TRUE(wait_until([&] {
        return text_in(monitor, "GPS server not answering") && text_in(monitor, "reconnecting") &&
               text_in(monitor, "Stop");
    })) << v->save_screenshot("lost-monitor");
    EXPECT_FALSE(text_in(monitor, lat).has_value());
    EXPECT_EQ(x->find_window("Error"), 0u) << v->save_screenshot("lost");
    EXPECT_TRUE(v->running());
    // While it reconnects tracking is in force: Start Tracking stays disabled, and picking it
    // does nothing, not even a beep.
    const int bells_lost = x->bells();
    menu(*v, "gps", "Start Tracking");
    x->key("Escape");
    ASSERT_NE(v->widget_window("draw_w", true), 0u);   // the viewer has handled the pick
    EXPECT_EQ(x->bells(), bells_lost);

    // The server back on its port: tracking resumes by itself.
    server.reset();
    start_server(track_log({inside}), port);
    if (!server) return;
    EXPECT_TRUE(wait_until([&] { return text_in(monitor, "Locked on") && text_in(monitor, lat); },
                           milliseconds(40000)))
        << v->save_screenshot("reconnected");
    EXPECT_FALSE(text_in(monitor, "reconnecting").has_value());

    // Stop Tracking ends it for good: killed again, the server is not waited for.
    menu(*v, "gps", "Stop Tracking");
    EXPECT_TRUE(wait_until([&] {
        return text_in(monitor, "Not connected to GPS server") && text_in(monitor, "Start");
    })) << v->save_screenshot("stopped-for-good");
    EXPECT_TRUE(v->running());
}

TEST_F(GpsWindowTest, ARefusedPortShowsTheSystemTextAndLeavesTrackingOff)
{
    const int port = free_port();
    ASSERT_NE(port, 0);
    auto v = start_viewer(port, true);
    menu(*v, "gps", "Start Tracking");
    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << v->save_screenshot("refused");
    EXPECT_TRUE(wait_until([&] {
        return text_in(err, "Can't connect to 127.0.0.1:" + std::to_string(port)) &&
               text_in(err, std::strerror(ECONNREFUSED));
    })) << v->save_screenshot("refused");
    // Still not connected: Stop Tracking is disabled, and picking it does nothing.
    click_ok(err);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));
    const int bells = x->bells();
    menu(*v, "gps", "Stop Tracking");
    x->key("Escape");
    ASSERT_NE(v->widget_window("draw_w", true), 0u);   // the viewer has handled the pick
    EXPECT_EQ(x->bells(), bells);
    EXPECT_TRUE(v->running());
}

TEST_F(GpsWindowTest, ServerSettingsThatCannotWorkAreReported)
{
    struct Case {
        const char *setting;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {"You have not choosen a Server!", "Go to Edit/Preferences/GPS and", "select a Server."}},
        {"127.0.0.1:nosuchservice", {"Can't get \"nosuchservice\" service entry."}},
        {"127.0.0.1:0", {"Can't get \"0\" service entry."}},
    };
    for (const Case &c : cases) {
        auto v = start_viewer_with(c.setting, false);
        menu(*v, "gps", "Start Tracking");
        const XWindow err = x->wait_window("Error");
        ASSERT_NE(err, 0u) << c.setting;
        EXPECT_TRUE(wait_until([&] {
            for (const std::string &line : c.lines)
                if (!text_in(err, line)) return false;
            return true;
        })) << c.setting << " " << v->save_screenshot("setting");
        // Nothing was connected: Stop Tracking is disabled, and picking it does nothing.
        click_ok(err);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));
        const int bells = x->bells();
        menu(*v, "gps", "Stop Tracking");
        x->key("Escape");
        ASSERT_NE(v->widget_window("draw_w", true), 0u);   // the viewer has handled the pick
        EXPECT_EQ(x->bells(), bells) << c.setting;
    }
}

TEST_F(GpsWindowTest, ScaleBarShowsOnACalibratedMapOnly)
{
    {
        auto v = start_viewer(free_port(), false);
        ASSERT_TRUE(wait_until([&] { return map_mismatches(view(*v), 0, 0, -100, -100) == 0; }));
        const Image bar = x->capture(widget_rect(*v, "text_3.text_3"));
        EXPECT_EQ(bar.dark_pixels(), 0u) << v->save_screenshot("uncalibrated");
    }
    auto v = start_viewer(free_port(), true);
    ASSERT_TRUE(wait_until([&] { return map_mismatches(view(*v), 0, 0, -100, -100) == 0; }));
    const Rect bar_rect = widget_rect(*v, "text_3.text_3");
    EXPECT_TRUE(wait_until([&] {
        return x->find_text(x->capture(bar_rect), "mi").has_value();
    })) << v->save_screenshot("scalebar");
    // The bar: a horizontal line of ink from x = 5 in the middle row.
    const Image bar = x->capture(bar_rect);
    int ink = 0;
    for (int px = 5; px < bar.width() / 2; ++px)
        if (bar.at(px, bar.height() / 2 - 1).r < 100 || bar.at(px, bar.height() / 2).r < 100) ++ink;
    EXPECT_GT(ink, bar.width() / 4);
}

// After a calibrated map, an uncalibrated one shows no scale bar: before, the old bar stayed
// while the status bar said the map was uncalibrated.
TEST_F(GpsWindowTest, ScaleBarGoesWithTheCalibratedMap)
{
    auto v = start_viewer(free_port(), true);
    write_file(maps.file("plain.des"), "Plain map\ntest\n\n0N0E, 0, 0\n0N0E, 0, 0\n\n");
    write_file(maps.file("map.db"), "plain.des\n");
    ASSERT_TRUE(wait_until([&] { return map_mismatches(view(*v), 0, 0, -100, -100) == 0; }));
    const Rect bar_rect = widget_rect(*v, "text_3.text_3");
    ASSERT_TRUE(wait_until([&] { return x->capture(bar_rect).dark_pixels() > 0; }))
        << v->save_screenshot("scalebar");
    if (const XWindow s = x->find_by_instance("splash")) {
        const Rect r = x->geometry(s);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(s); }));
    }
    menu(*v, "file", "Open...");
    const XWindow dlg = x->wait_window("Select a Map");
    ASSERT_NE(dlg, 0u);
    std::optional<Rect> at;
    ASSERT_TRUE(wait_until([&] { return (at = x->find_text(x->capture(dlg), "plain.des")).has_value(); }))
        << v->save_screenshot("dialog");
    const Rect d = x->geometry(dlg);
    x->click(d.x + at->x + at->width / 2, d.y + at->y + at->height / 2);
    x->click(d.x + at->x + at->width / 2, d.y + at->y + at->height / 2);
    ASSERT_TRUE(wait_until([&] { return x->title(v->main_window()) == "Kelvor Map Viewer - [Plain map]"; }))
        << v->save_screenshot("plain");
    EXPECT_TRUE(wait_until([&] { return x->capture(bar_rect).dark_pixels() == 0; }))
        << v->save_screenshot("stale");
}

TEST_F(GpsWindowTest, InstrumentWindowsFollowTheirSwitchesAndKeepTheirPlaces)
{
    struct Instrument {
        const char *instance, *key, *place;
        int x, y, width, height;
        const char *title;   // as the View menu names it
    } instruments[] = {
        {"speedo", "digispeed", "+620+10", 620, 10, 120, 40, "Digital Speedometer"},
        {"speeda", "speedometer", "+620+80", 620, 80, 162, 162, "Analog Speedometer"},
        {"position", "digiposition", "+620+280", 620, 280, 240, 80, "Position (Lat/Lon)"},
        {"utmposition", "utmdigipos", "+620+400", 620, 400, 240, 80, "Position (UTM)"},
    };
    std::string layout = "[Layout]\r\n";
    for (const Instrument &i : instruments) layout += std::string(i.key) + "=" + i.place + "\r\n";
    auto v = start_viewer(free_port(), true,
                          {"instruments=on", "speedometer=on", "analog_speedometer=on",
                           "digiposition=on", "utmposition=on"},
                          layout);
    for (const Instrument &i : instruments) {
        const XWindow w = x->wait_by_instance(i.instance);
        ASSERT_NE(w, 0u) << i.instance;
        EXPECT_EQ(x->geometry(w), (Rect{i.x, i.y, i.width, i.height})) << i.instance;
        EXPECT_EQ(x->title(w), i.title);
    }
    // The analog dial shows its image once it has drawn: the needle starts at zero, in red.
    EXPECT_TRUE(wait_until([&] {
        const Image dial = x->capture(x->find_by_instance("speeda"));
        return dial.count_if([](Rgb c) { return c.r > 200 && c.g < 60 && c.b < 60; }) > 50u;
    })) << "no red needle on the dial " << v->save_screenshot("dial");

    // Instruments off hides every window, its own switch still on.
    const int bells = x->bells();
    menu(*v, "view", "Show Instruments");
    EXPECT_TRUE(wait_until([&] {
        for (const Instrument &i : instruments)
            if (x->find_by_instance(i.instance)) return false;
        return true;
    })) << v->save_screenshot("instruments-off");
    menu(*v, "view", "Show Instruments");
    const XWindow speedo = x->wait_by_instance("speedo");
    ASSERT_NE(speedo, 0u);
    // Both were carried out, so neither rang the bell (the widget tree is read after the
    // viewer has handled the clicks).
    ASSERT_NE(v->widget_window("draw_w", true), 0u);
    x->sync();
    EXPECT_EQ(x->bells(), bells);

    // A moved window's place is kept at shutdown.
    x->move_resize(speedo, {650, 30, 120, 40});
    ASSERT_TRUE(wait_until([&] { return x->geometry(speedo).x == 650; }));
    const auto st = v->close();
    ASSERT_TRUE(st.has_value());
    EXPECT_EQ(v->profile_value("Layout", "digispeed"), "+650+30");
    EXPECT_EQ(v->profile_value("Layout", "utmdigipos"), "+620+400");
    EXPECT_EQ(v->profile_value("General", "instruments"), "on");
}

}  // namespace

// A server that stops answering (here stopped with SIGSTOP, its connection still open) is
// shown as not answering within the silent time and a second's poll, its last position in
// red; when it goes on, tracking goes on by itself.
TEST_F(GpsWindowTest, HungServerIsShownAsNotAnsweringAndTrackingResumes)
{
    const int port = free_port();
    ASSERT_NE(port, 0);
    auto v = start_viewer(port, true);
    const Rect area = widget_rect(*v, "draw_w");
    ASSERT_TRUE(wait_until([&] { return map_mismatches(view(*v), 0, 0, -100, -100) == 0; }))
        << "the map is not shown";
    // Clear of the monitor, which opens over the middle of the view.
    const Leg inside{500.5, 250.5, 300};
    start_server(track_log({inside}), port);
    if (!server) return;
    // The marker's square in the view, and how many of its pixels are the red of no fix.
    const Rect box{area.x + 500 - 7, area.y + 250 - 7, 16, 16};
    auto marker = [&] { return x->capture(box); };
    auto red = [&](const Image &i) { return i.count_if([](Rgb c) { return c.r > 180 && c.g < 90 && c.b < 90; }); };
    const Image map_colour = marker();
    menu(*v, "gps", "Monitor GPS...");
    const XWindow monitor = x->wait_window("Monitor GPS Connection");
    ASSERT_NE(monitor, 0u);
    menu(*v, "gps", "Start Tracking");
    ASSERT_TRUE(wait_until([&] { return text_in(monitor, "Locked on").has_value(); }))
        << v->save_screenshot("hung-before");
    ASSERT_TRUE(wait_until([&] { return !(marker() == map_colour); })) << "no marker drawn";
    const Image live = marker();
    EXPECT_LT(red(live), 5u);

    ASSERT_EQ(::kill(server->pid(), SIGSTOP), 0);
    const auto stopped = std::chrono::steady_clock::now();
    EXPECT_TRUE(wait_until([&] { return text_in(monitor, "GPS server not answering").has_value(); },
                           milliseconds(10000)))
        << v->save_screenshot("hung");
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - stopped).count();
    EXPECT_LE(took, 7.5) << "5 s of silence, then the next poll and heartbeat";
    EXPECT_TRUE(wait_until([&] { return red(marker()) > 20; })) << "the marker shows the silence"
                                                                << v->save_screenshot("hung-marker");
    EXPECT_TRUE(text_in(monitor, "Stop").has_value()) << "still connected";

    ASSERT_EQ(::kill(server->pid(), SIGCONT), 0);
    EXPECT_TRUE(wait_until([&] { return text_in(monitor, "Locked on").has_value(); }))
        << v->save_screenshot("hung-after");
    EXPECT_TRUE(wait_until([&] { return marker() == live; })) << "the marker is live again";
}

// The fix is shown when its reply is read, not one poll tick (a second) later: a server of
// the test's own answers the first request only, and the marker and the monitor show that
// fix while the viewer has still sent no second request.
TEST_F(GpsWindowTest, TheReplyIsShownBeforeTheNextPoll)
{
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
    ASSERT_EQ(listen(listener, 1), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len), 0);
    auto v = start_viewer(ntohs(a.sin_port), true);
    const Rect area = widget_rect(*v, "draw_w");
    ASSERT_TRUE(wait_until([&] { return map_mismatches(view(*v), 0, 0, -100, -100) == 0; }))
        << "the map is not shown";
    const Rect box{area.x + 500 - 7, area.y + 250 - 7, 16, 16};
    const Image map_colour = x->capture(box);
    menu(*v, "gps", "Monitor GPS...");
    const XWindow monitor = x->wait_window("Monitor GPS Connection");
    ASSERT_NE(monitor, 0u);

    int client = -1;
    std::string heard;
    auto requests = [&] {
        size_t n = 0;
        for (size_t at = heard.find(kGpsRequestText); at != std::string::npos;
             at = heard.find(kGpsRequestText, at + 1))
            ++n;
        return n;
    };
    // Takes what the viewer sent; the first request gets the fix at map pixel (500, 250).
    auto serve = [&] {
        if (client < 0) client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
        if (client < 0) return;
        const size_t before = requests();
        char buf[256];
        ssize_t n;
        while ((n = recv(client, buf, sizeof buf, 0)) > 0) heard.append(buf, size_t(n));
        if (before == 0 && requests() >= 1) {
            char reply[160];
            std::snprintf(reply, sizeof reply,
                          "GPSD,S=1,P=%f %f,D=12/17/2026 10:00:00,A=61.0,V=12.4,M=3\r\n",
                          lat_of(250.5), lon_of(500.5));
            ASSERT_EQ(send(client, reply, std::strlen(reply), MSG_NOSIGNAL), ssize_t(std::strlen(reply)));
        }
    };
    menu(*v, "gps", "Start Tracking");
    ASSERT_TRUE(wait_until([&] {
        serve();
        return requests() >= 1 && !(x->capture(box) == map_colour);
    })) << "no marker for the fix" << v->save_screenshot("reply-shown");
    serve();
    EXPECT_EQ(requests(), 1u) << "the marker waited for the next poll tick";
    EXPECT_TRUE(wait_until([&] { serve(); return text_in(monitor, "3D fix").has_value(); }))
        << "the monitor does not show the fix";
    serve();
    EXPECT_EQ(requests(), 1u) << "the monitor waited for the next poll tick";
    // The poll tick keeps its pace: the second request still comes.
    EXPECT_TRUE(wait_until([&] { serve(); return requests() >= 2; }));
    if (client >= 0) close(client);
    close(listener);
}

// The viewer asks for each fix to be sent as it comes, with its first request. A server that
// acknowledges that is asked nothing more: the fixes it sends move the marker, and in two and
// a half seconds of them no second request comes. One that does not know the request is
// asked once a second, as ever.
TEST_F(GpsWindowTest, TheViewerWatchesWhereTheServerCanAndPollsElsewhere)
{
    for (const bool watches : {true, false}) {
        SCOPED_TRACE(watches ? "a server that watches" : "a server that does not");
        const int listener = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(listener, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a), 0);
        ASSERT_EQ(listen(listener, 1), 0);
        ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len), 0);
        auto v = start_viewer(ntohs(a.sin_port), true);
        const Rect area = widget_rect(*v, "draw_w");
        ASSERT_TRUE(wait_until([&] { return map_mismatches(view(*v), 0, 0, -100, -100) == 0; }))
            << "the map is not shown";
        const int places[2][2] = {{500, 250}, {300, 200}};
        Image bare[2];
        for (int i = 0; i < 2; ++i) bare[i] = x->capture({area.x + places[i][0] - 7, area.y + places[i][1] - 7, 16, 16});

        int client = -1;
        std::string heard;
        auto take = [&] {
            if (client < 0) client = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK);
            char buf[256];
            for (ssize_t n; client >= 0 && (n = recv(client, buf, sizeof buf, 0)) > 0;) heard.append(buf, size_t(n));
        };
        auto requests = [&] {
            size_t n = 0;
            for (size_t at = heard.find(kGpsRequestText); at != std::string::npos; at = heard.find(kGpsRequestText, at + 1))
                ++n;
            return n;
        };
        menu(*v, "gps", "Start Tracking");
        ASSERT_TRUE(wait_until([&] { take(); return requests() >= 1; })) << "no request";
        EXPECT_EQ(heard.rfind("W=1\r\n", 0), 0u) << heard;
        if (watches) {
            ASSERT_EQ(send(client, "GPSD,W=1\r\n", 10, MSG_NOSIGNAL), 10);
        }

        // Fixes at one place and the other by turns, each once the marker shows the last.
        int k = 0;
        const auto start = std::chrono::steady_clock::now();
        auto next_fix = [&] {
            const int *p = places[k % 2];
            char reply[160];
            std::snprintf(reply, sizeof reply, "GPSD,S=1,P=%f %f,D=12/17/2026 10:00:%02d,A=61.0,V=12.4,M=3\r\n",
                          lat_of(p[1] + 0.5), lon_of(p[0] + 0.5), k % 60);
            ASSERT_EQ(send(client, reply, std::strlen(reply), MSG_NOSIGNAL), ssize_t(std::strlen(reply)));
            ASSERT_TRUE(wait_until([&] {
                take();
                return !(x->capture({area.x + p[0] - 7, area.y + p[1] - 7, 16, 16}) == bare[k % 2]);
            })) << "no marker for fix " << k << v->save_screenshot("watch-marker");
            ++k;
        };
        if (watches) {
            while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(2500)) {
                next_fix();
                if (HasFatalFailure()) return;
            }
            take();
            EXPECT_EQ(requests(), 1u) << "asked again after " << k << " fixes sent unasked";
        } else {
            next_fix();
            EXPECT_TRUE(wait_until([&] { take(); return requests() >= 3; })) << "the polling stopped";
        }
        if (client >= 0) close(client);
        close(listener);
    }
}
