// AIS targets as a sailor sees them: the GPS server replays the AIT250 transponder's capture
// (own-ship RMC fixes and the AIS targets around it) and the viewer, tracking, draws the
// targets on a picture map of the IJsselmeer, lists them with their range and bearing, and
// describes one that is clicked; then a ship standing in the own ship's way rings the
// collision alarm once it is enabled, once, until it is no longer in the way.
#include "tests/harness/harness.h"
#include "tests/testutil/ais_encode.h"
#include "tests/window/dialog_steps.h"
#include "tests/window/gps_screen.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>

using namespace zarn::test;

namespace {

// 800 x 600 pixels from 52 48'N 4 12'E (0, 0) to 52 18'N 5 48'E (800, 600): water, with a
// strip of land on the west and south.
constexpr int kW = 800, kH = 600;
const Rgb kWater = Rgb::hex(0xc8dcf0), kClassA = Rgb::hex(0x228b22), kDanger = Rgb::hex(0xff0000);

void write_map(const std::string &dir)
{
    std::string xpm = "/* XPM */\nstatic char *ijssel[] = {\n\"800 600 2 1\",\n\"a c #c8dcf0\",\n\"b c #e8e0c0\",\n";
    for (int y = 0; y < kH; ++y) {
        std::string row(kW, 'a');
        for (int x = 0; x < kW; ++x)
            if (x < 60 || y > 560) row[x] = 'b';
        xpm += "\"" + row + (y + 1 < kH ? "\",\n" : "\"\n");
    }
    write_file(dir + "/ijssel.xpm", xpm + "};\n");
    write_file(dir + "/ijssel.des", "IJsselmeer\nijssel\n\n524800N0041200E, 0, 0\n521800N0054800E, 800, 600\n\n");
    write_file(dir + "/map.db", "ijssel.des IJsselmeer\n");
}

int free_port()
{
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(s);
    return ntohs(a.sin_port);
}

void save_shot(XServer &x, const std::string &name)
{
    const std::string dir = std::string(ZARN_BINARY_DIR) + "/tests/shots";
    std::filesystem::create_directories(dir);
    x.capture_screen().save_png(dir + "/" + name + ".png");
}

class AisWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
        write_map(maps.path());
    }
    void TearDown() override
    {
        if (server && HasFailure())
            std::fprintf(stderr, "--- server ---\n%s\n", server->output().c_str());
        if (x && HasFailure())
            save_shot(*x, std::string("ais_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // The server replaying `log`, and the viewer tracking it.
    std::unique_ptr<Viewer> start(const std::string &log, const std::string &speed, const std::string &more = "")
    {
        const int port = free_port();
        server = std::make_unique<Process>(
            std::vector<std::string>{ZARN_GPSSERVER_BIN, "--port", std::to_string(port), "--replay", log, "--speed", speed},
            std::vector<std::pair<std::string, std::string>>{}, dir.path(), dir.file("server.log"));
        EXPECT_TRUE(wait_until([&] { return server->output().find("listening") != std::string::npos; }));
        Viewer::Options o;
        o.mapdir = maps.path();
        o.sections = "[Maps]\r\ncurrent=ijssel.des\r\n[Servers]\r\nserver1=127.0.0.1:" + std::to_string(port) +
                     "\r\n[Layout]\r\nmain=900x700+0+0\r\n" + more;
        auto v = std::make_unique<Viewer>(*x, o);
        EXPECT_TRUE(v->wait_main_window()) << v->output();
        EXPECT_TRUE(choose_menu(*v, "gps", "Start Tracking"));
        return v;
    }

    Image view(Viewer &v) { return x->capture(x->geometry(v.widget_window("draw_w"))); }

    // The OK button of a message box: a gadget, clicked on its label.
    void steps_ok(XWindow dialog)
    {
        const auto ok = text_in(*x, dialog, "OK");
        ASSERT_TRUE(ok.has_value());
        const Rect e = x->geometry(dialog);
        x->click(e.x + ok->x - kTextMargin + ok->width / 2, e.y + ok->y - kTextMargin + ok->height / 2);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(dialog); }));
    }

    std::unique_ptr<XServer> x;
    TempDir maps, dir;
    std::unique_ptr<Process> server;
};

}  // namespace

TEST_F(AisWindowTest, TargetsAreDrawnListedAndDescribed)
{
    const std::string capture = "ais/ait250.log";
    ZARN_REQUIRE_DATA(capture);
    auto v = start(data_path(capture), "2");
    // Class A vessels are filled green triangles on the water.
    ASSERT_TRUE(wait_until([&] { return view(*v).count(kClassA) > 200; })) << v->output();
    // MEDUM reports from 52 25.86'N 4 44.55'E: map pixel (271, 443) at zoom 1. A click on it
    // describes it.
    const Rect area = x->geometry(v->widget_window("draw_w"));
    ASSERT_TRUE(wait_until([&] { return view(*v).count(kClassA) > 200 && x->capture(Rect{area.x + 263, area.y + 435, 16, 16}).count(kClassA) > 10; }));
    x->click(area.x + 271, area.y + 443);
    XWindow clicked = x->wait_window("AIS Target");
    ASSERT_TRUE(clicked) << v->output();
    EXPECT_TRUE(wait_until([&] { return text_in(*x, clicked, "MMSI: 305235000").has_value(); }));
    EXPECT_TRUE(text_in(*x, clicked, "Kind: Class A vessel").has_value());
    steps_ok(clicked);

    ASSERT_TRUE(choose_menu(*v, "view", "AIS Targets..."));
    const XWindow list = x->wait_window("AIS Targets");
    ASSERT_TRUE(list);
    // MEDUM (type 5 name, a class A cargo ship) is listed with its MMSI once its name came.
    ASSERT_TRUE(wait_until([&] { return text_in(*x, list, "305235000 MEDUM").has_value(); })) << v->output();
    save_shot(*x, "ais_targets");

    // Sorting by name puts the named vessels first.
    const XWindow by_name = v->widget_window("Name", true);
    ASSERT_TRUE(by_name);
    click_centre(*x, x->geometry(by_name));
    ASSERT_TRUE(wait_until([&] {
        const auto medum = text_in(*x, list, "MEDUM"), typhoon = text_in(*x, list, "TYPHOON");
        return medum && typhoon && medum->y < typhoon->y;
    }));

    // Choosing a line describes the vessel.
    const auto line = text_in(*x, list, "305235000 MEDUM");
    ASSERT_TRUE(line);
    const Rect lr = x->geometry(list);
    x->click(lr.x + line->x - kTextMargin + 5, lr.y + line->y - kTextMargin + line->height / 2);
    const XWindow details = x->wait_window("AIS Target");
    ASSERT_TRUE(details);
    EXPECT_TRUE(wait_until([&] { return text_in(*x, details, "Destination: AMSTERDAM").has_value(); }));
    EXPECT_TRUE(text_in(*x, details, "Call sign: V2DJ7").has_value());
}

// The own ship runs north at 10 knots from 52 30'N 5 00'E; a ship lies still 0.8 NM ahead.
TEST_F(AisWindowTest, CollisionAlarmRingsOncePerTargetAndClears)
{
    std::string log;
    char line[192];
    for (int t = 0; t < 1200; ++t) {
        // 10 knots: 1/360 minute of latitude a second.
        const double lat_min = 30.0 + t * 10.0 / 3600.0;
        char body[128];
        std::snprintf(body, sizeof body, "GPRMC,%02d%02d%02d.00,A,52%07.4f,N,00500.0000,E,10.0,0.0,040127,,,A",
                      10 + t / 3600, (t / 60) % 60, t % 60, lat_min);
        unsigned char sum = 0;
        for (const char *p = body; *p; ++p) sum ^= static_cast<unsigned char>(*p);
        std::snprintf(line, sizeof line, "$%s*%02X\n", body, sum);
        log += line;
        // The still ship reports every ten seconds (a class A ship at anchor says so less often;
        // this one keeps the test short).
        if (t % 10 == 0)
            log += AisPositionSentence(244999001, 52.5 + 0.8 / 60.0, 5.0, 0.0, 0.0) + "\n";
    }
    write_file(dir.file("approach.log"), log);
    auto v = start(dir.file("approach.log"), "20");
    ASSERT_TRUE(wait_until([&] { return view(*v).count(kClassA) > 20; })) << v->output();
    // Drawn on a heartbeat while in the way, and nothing rang: the alarm is off until enabled.
    const int bells_before = x->bells();
    EXPECT_EQ(bells_before, 0);

    ASSERT_TRUE(choose_menu(*v, "gps", "AIS Collision Alarm"));
    const XWindow warning = x->wait_window("AIS Collision Alarm");
    ASSERT_TRUE(warning) << v->output();
    EXPECT_TRUE(wait_until([&] { return text_in(*x, warning, "244999001").has_value(); }));
    save_shot(*x, "ais_alarm");
    // Acknowledged, the warning goes; the target is drawn as dangerous.
    steps_ok(warning);
    EXPECT_TRUE(wait_until([&] { return view(*v).count(kDanger) > 20; }));
    EXPECT_EQ(x->bells() - bells_before, 1);
    EXPECT_EQ(v->profile_value("AIS", "alarm"), "on");

    // The own ship passes it: it is drawn as it was, and the alarm does not ring again.
    ASSERT_TRUE(wait_until([&] { return view(*v).count(kDanger) == 0 && view(*v).count(kClassA) > 20; },
                           std::chrono::milliseconds(60000)));
    EXPECT_EQ(x->bells() - bells_before, 1);
}

// The preferences dialog's AIS page shows the defaults, and OK writes what was typed and the
// switch; a value out of its range is not written.
TEST_F(AisWindowTest, PreferencesPageSetsTheAlarmAndItsLimits)
{
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=ijssel.des\r\n[Layout]\r\nmain=600x400+0+0\r\n";
    Viewer v(*x, o);
    ASSERT_TRUE(v.wait_main_window()) << v.output();
    DialogSteps steps(*x, v);
    steps.dismiss_splash();
    ASSERT_TRUE(steps.menu_item("edit", "Preferences..."));
    const XWindow dlg = x->wait_window("Preferences");
    ASSERT_TRUE(dlg);
    const XWindow tab = steps.widget(dlg, "Tab");
    ASSERT_TRUE(tab);
    std::optional<Rect> at;
    ASSERT_TRUE(wait_until([&] { return (at = x->find_text(x->capture(x->geometry(tab)), "AIS")).has_value(); }))
        << v.save_screenshot("ais-prefs");
    const Rect tr = x->geometry(tab);
    x->click(tr.x + at->x + at->width / 2, tr.y + at->y + at->height / 2);
    const XWindow cpa = steps.widget(dlg, "ais0");
    ASSERT_TRUE(cpa);
    const bool shown = wait_until([&] { return x->find_text(x->capture(x->geometry(cpa)), ".5").has_value(); });
    save_shot(*x, "ais_preferences");
    EXPECT_TRUE(shown);
    ASSERT_TRUE(steps.type_into(dlg, "ais0", "0.2"));
    ASSERT_TRUE(steps.type_into(dlg, "ais1", "500"));   // more than four hours: refused
    ASSERT_TRUE(steps.click(dlg, "aisalarm"));
    ASSERT_TRUE(steps.click(dlg, "OK"));
    EXPECT_TRUE(wait_until([&] { return v.profile_value("AIS", "alarm") == std::optional<std::string>("on"); }));
    EXPECT_EQ(v.profile_value("AIS", "cpa"), std::optional<std::string>("0.2"));
    EXPECT_EQ(v.profile_value("AIS", "tcpa"), std::nullopt);
}
