// The preferences dialog in the real viewer: it opens on the profile's values (the lists show
// them; the fields' texts are what OK writes, as they stand), OK writes every key it owns, Cancel keeps the edits for a later OK, a datum brings its ellipsoid,
// and File as destination locks the print command field at once.
#include "geo/datum.h"
#include "tests/testutil/gpsserver_support.h"
#include "tests/window/dialog_steps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace zarn::test;

namespace {

int datum_index(const char *name)
{
    for (int i = 0; i < kDatumCount; ++i)
        if (!std::strcmp(kDatums[i].name, name)) return i;
    return -1;
}

class PreferencesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
    }

    void start(const std::string &sections = "", const std::vector<std::string> &general = {})
    {
        Viewer::Options o;
        o.sections = "[Layout]\r\nmain=600x400+0+0\r\n" + sections;
        o.general = general;
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        steps = std::make_unique<DialogSteps>(*x, *viewer);
        steps->dismiss_splash();
    }

    XWindow open()
    {
        if (!steps->menu_item("edit", "Preferences...")) return 0;
        return x->wait_window("Preferences");
    }

    // A page of the tab widget, by its tab's label.
    bool page(XWindow dlg, const std::string &name)
    {
        const XWindow tab = steps->widget(dlg, "Tab");
        if (!tab) return false;
        const Rect r = x->geometry(tab);
        std::optional<Rect> at;
        wait_until([&] { return (at = x->find_text(x->capture(r), name)).has_value(); },
                   milliseconds(10000));
        if (!at) return false;
        x->click(r.x + at->x + at->width / 2, r.y + at->y + at->height / 2);
        return steps->widget(dlg, name) != 0;
    }

    bool shows(XWindow dlg, const std::string &widget, const std::string &text)
    {
        return wait_until([&] {
            const XWindow w = steps->widget(dlg, widget);
            return w && x->find_text(x->capture(w), text).has_value();
        }, milliseconds(10000));
    }

    bool press(XWindow dlg, const std::string &button) { return steps->click(dlg, button); }

    std::string value(const char *section, const char *key)
    {
        return viewer->profile_value(section, key).value_or("(none)");
    }

    // Waits until the profile holds key=want.
    bool written(const char *section, const char *key, const std::string &want)
    {
        return wait_until([&] { return value(section, key) == want; }, milliseconds(10000));
    }

    std::unique_ptr<XServer> x;
    std::unique_ptr<Viewer> viewer;
    std::unique_ptr<DialogSteps> steps;
};

}  // namespace

TEST_F(PreferencesTest, OpensOnTheProfilesValuesAndOkWritesEveryKey)
{
    const int tokyo = datum_index("Tokyo");
    ASSERT_GE(tokyo, 0);
    start("[Servers]\r\nserver1=127.0.0.1:2947\r\n"
          "[Printing]\r\ndestination=printer\r\nprintcommand=lp -dx\r\nfilename=out.ps\r\n"
          "orientation=landscape\r\npapersize=2\r\n"
          "[Maps]\r\ndatum=" + std::to_string(tokyo) + "\r\nellipsoid=" +
              std::to_string(kDatums[tokyo].ellipsoid) + "\r\n"
          "[Routes]\r\ncolor=4\r\naction=5\r\nproximity=300\r\nunits=1\r\n",
          {"ddd=2", "units=metric", "useutc=off", "nicecol=on"});
    const XWindow dlg = open();
    ASSERT_NE(dlg, 0u) << viewer->output();
    EXPECT_TRUE(wait_until([&] {
        const Rect g = x->geometry(dlg);
        return g.width == 340 && g.height == 270;
    })) << x->geometry(dlg);

    ASSERT_TRUE(page(dlg, "Printing")) << viewer->save_screenshot("prefs-printing");
    ASSERT_TRUE(page(dlg, "GPS"));
    ASSERT_TRUE(page(dlg, "Map Settings"));
    EXPECT_TRUE(shows(dlg, "datum", "Tokyo")) << viewer->save_screenshot("prefs-map");
    EXPECT_TRUE(shows(dlg, "ellips", "Bessel 1841"));
    ASSERT_TRUE(page(dlg, "Routes"));
    EXPECT_TRUE(shows(dlg, "color", "Green"));
    EXPECT_TRUE(shows(dlg, "action", "Beep 1 time"));
    EXPECT_TRUE(shows(dlg, "unit", "Km")) << viewer->save_screenshot("prefs-routes");

    ASSERT_TRUE(press(dlg, "OK"));
    ASSERT_TRUE(wait_until([&] { return !x->viewable(dlg); }));
    struct Key {
        const char *section, *key, *value;
    } keys[] = {
        {"General", "ddd", "2"}, {"General", "units", "metric"}, {"General", "nicecol", "on"},
        {"General", "useutc", "off"}, {"Servers", "server1", "127.0.0.1:2947"},
        {"Printing", "destination", "printer"}, {"Printing", "printcommand", "lp -dx"},
        {"Printing", "filename", "out.ps"}, {"Printing", "orientation", "landscape"},
        {"Printing", "papersize", "2"}, {"Routes", "color", "4"}, {"Routes", "action", "5"},
        {"Routes", "proximity", "300"}, {"Routes", "units", "1"},
    };
    ASSERT_TRUE(written("General", "ddd", "2"));
    for (const Key &k : keys)
        EXPECT_EQ(value(k.section, k.key), k.value) << k.section << " " << k.key;
    EXPECT_EQ(value("Maps", "datum"), std::to_string(tokyo));
    EXPECT_EQ(value("Maps", "ellipsoid"), std::to_string(kDatums[tokyo].ellipsoid));
}

TEST_F(PreferencesTest, WithoutAServerOkWritesAnEmptyHostAndThePort5678)
{
    start();
    const XWindow dlg = open();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(press(dlg, "Help"));   // its page of the packed help file
    const XWindow help = x->wait_window("Zarn Help", milliseconds(10000));
    ASSERT_NE(help, 0u) << viewer->output();
    EXPECT_TRUE(x->viewable(dlg));     // Help leaves the dialog up
    ASSERT_TRUE(steps->click(help, "tool", 4));   // Exit help: it lies over the buttons
    ASSERT_TRUE(wait_until([&] { return !x->viewable(help); }));
    ASSERT_TRUE(page(dlg, "GPS"));
    ASSERT_TRUE(press(dlg, "OK"));
    EXPECT_TRUE(written("Servers", "server1", ":5678"));
    EXPECT_EQ(value("Maps", "datum"), std::to_string(kDatumWgs84));
    EXPECT_EQ(value("Printing", "destination"), "file");
}

TEST_F(PreferencesTest, ChoosingTokyoSelectsBessel1841)
{
    const int tokyo = datum_index("Tokyo");
    ASSERT_GE(tokyo, 0);
    ASSERT_LT(tokyo, kDatumWgs84);
    start();
    const XWindow dlg = open();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(page(dlg, "Map Settings"));
    ASSERT_TRUE(shows(dlg, "datum", "WGS 84"));
    // The list drops down under the pointer; the keys walk it up to Tokyo and pick it.
    ASSERT_TRUE(steps->click(dlg, "datum"));
    for (int i = tokyo; i < kDatumWgs84; ++i) x->key("Up");
    x->key("Return");
    EXPECT_TRUE(shows(dlg, "datum", "Tokyo")) << viewer->save_screenshot("prefs-tokyo");
    EXPECT_TRUE(shows(dlg, "ellips", kEllipsoids[kDatums[tokyo].ellipsoid].name));
    ASSERT_TRUE(press(dlg, "OK"));
    EXPECT_TRUE(written("Maps", "datum", std::to_string(tokyo)));
    EXPECT_EQ(value("Maps", "ellipsoid"), std::to_string(kDatums[tokyo].ellipsoid));
    EXPECT_STREQ(kEllipsoids[kDatums[tokyo].ellipsoid].name, "Bessel 1841");
}

TEST_F(PreferencesTest, CancelKeepsTheEditsForTheNextOk)
{
    start();
    XWindow dlg = open();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(page(dlg, "Printing"));
    ASSERT_TRUE(steps->type_into(dlg, "fn", "edited.ps"));
    ASSERT_TRUE(press(dlg, "Cancel"));
    ASSERT_TRUE(wait_until([&] { return !x->viewable(dlg); }));
    EXPECT_EQ(value("Printing", "filename"), "(none)");

    dlg = open();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(page(dlg, "Printing"));
    ASSERT_TRUE(press(dlg, "OK"));
    EXPECT_TRUE(written("Printing", "filename", "edited.ps"));
}

TEST_F(PreferencesTest, FileAsDestinationLocksThePrintCommandAtOnce)
{
    start("[Printing]\r\ndestination=printer\r\n");
    const XWindow dlg = open();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(page(dlg, "Printing"));
    ASSERT_TRUE(steps->click(dlg, "File"));
    // Typing into the command field now changes nothing; the file name field takes it.
    ASSERT_TRUE(steps->type_into(dlg, "pc", "cat"));
    ASSERT_TRUE(steps->type_into(dlg, "fn", "map.ps"));
    ASSERT_TRUE(press(dlg, "OK"));
    EXPECT_TRUE(written("Printing", "destination", "file"));
    EXPECT_EQ(value("Printing", "printcommand"), "lpr");
    EXPECT_EQ(value("Printing", "filename"), "map.ps");
}

// The datum chosen takes effect on OK: the UTM read-out over a calibrated picture changes from
// the WGS 84 grid to NAD27 CONUS's, shifted and on Clarke 1866. For 40.5 N 69.5 W cs2cs gives
// 457632.986 4483374.791 (WGS 84) and, with +towgs84=-8,160,176 on Clarke 1866, 457583.350
// 4483165.950; the shift on the WGS 84 ellipsoid alone would give 4483142.
TEST_F(PreferencesTest, OkPutsTheUtmReadoutOnTheChosenDatum)
{
    const int nad27 = datum_index("NAD27 CONUS");
    ASSERT_GE(nad27, 0);
    ASSERT_LT(nad27, kDatumWgs84);
    Viewer::Options o;
    o.sections = "[Layout]\r\nmain=600x400+0+0\r\n";
    o.general = {"ddd=3"};
    // The harness's world picture (64 x 48), calibrated: 41 N 70 W at its top-left corner,
    // 40 N 69 W at (64, 48), so map pixel (32, 24) is 40.5 N 69.5 W.
    o.prepare = [](const std::string &home) {
        write_file(home + "/maps/world.des", std::string(Viewer::kWorldTitle) +
                                                 "\nworld\n\n410000N0700000W, 0, 0\n400000N0690000W, 64, 48\nend\n");
    };
    viewer = std::make_unique<Viewer>(*x, o);
    ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
    steps = std::make_unique<DialogSteps>(*x, *viewer);
    steps->dismiss_splash();
    XWindow draw = 0, status = 0;
    ASSERT_TRUE(wait_until([&] {
        draw = viewer->widget_window("draw_w");
        status = viewer->widget_window("text_1");
        return draw && status;
    }));
    auto readout_at_centre = [&](const std::string &text) {
        const Rect v = x->geometry(draw);
        return wait_until([&] {
            x->move(v.x + 33, v.y + 24);
            x->move(v.x + 32, v.y + 24);
            return x->find_text(x->capture(status), text).has_value();
        }, milliseconds(10000));
    };
    EXPECT_TRUE(readout_at_centre("457633E 4483375N Zone: 19 T")) << viewer->save_screenshot("utm-wgs84");

    const XWindow dlg = open();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(page(dlg, "Map Settings"));
    ASSERT_TRUE(shows(dlg, "datum", "WGS 84"));
    ASSERT_TRUE(steps->click(dlg, "datum"));
    for (int i = nad27; i < kDatumWgs84; ++i) x->key("Up");
    x->key("Return");
    ASSERT_TRUE(shows(dlg, "datum", "NAD27 CONUS"));
    ASSERT_TRUE(shows(dlg, "ellips", "Clarke 1866"));
    ASSERT_TRUE(press(dlg, "OK"));
    ASSERT_TRUE(wait_until([&] { return !x->viewable(dlg); }));
    EXPECT_TRUE(readout_at_centre("457583E 4483166N Zone: 19 T")) << viewer->save_screenshot("utm-nad27");
}

// Units changed in the dialog: the analog dial's unit reads the new unit alone at once, as a
// viewer started with that unit shows it (not the new text over the old one).
TEST_F(PreferencesTest, ALiveUnitChangeRewritesTheDialsUnit)
{
    const std::string layout = "[Layout]\r\nspeedometer=+620+80\r\n";
    const std::vector<std::string> dial_on = {"instruments=on", "analog_speedometer=on", "speedometer=off"};
    auto band = [&] {
        const XWindow dial = x->wait_by_instance("speeda");
        EXPECT_NE(dial, 0u);
        const Rect d = x->geometry(dial);
        return Rect{d.x + 10, d.y + 130, 142, 22};
    };
    auto settled = [&](const Rect &r) {
        Image last = x->capture(r);
        wait_until([&] {
            const Image now = x->capture(r);
            const bool same = now == last && now.count_if([](Rgb c) { return c == Rgb::hex(0xffffff); }) > 10;
            last = now;
            return same;
        });
        return last;
    };
    std::vector<std::string> metric = dial_on, nautical = dial_on;
    metric.push_back("units=metric");
    nautical.push_back("units=nautical");
    start(layout, metric);
    const Image want = settled(band());
    viewer.reset();

    start(layout, nautical);
    const Image before = settled(band());
    ASSERT_FALSE(before == want);
    const XWindow dlg = open();
    ASSERT_NE(dlg, 0u);
    ASSERT_TRUE(press(dlg, " Metric"));
    ASSERT_TRUE(press(dlg, "OK"));
    ASSERT_TRUE(written("General", "units", "metric"));
    EXPECT_TRUE(wait_until([&] { return x->capture(band()) == want; })) << viewer->save_screenshot("dial-units");
}

// An unticked check toggle shows its empty box, so it reads as a check box, not a button.
TEST_F(PreferencesTest, AnUntickedCheckToggleShowsItsBox)
{
    start("", {"nicecol=off"});
    const XWindow dlg = open();
    ASSERT_NE(dlg, 0u);
    const XWindow toggle = steps->widget(dlg, "bn");
    ASSERT_NE(toggle, 0u);
    Image img;
    ASSERT_TRUE(wait_until([&] {
        img = x->capture(toggle);
        return img.width() > 20 && x->find_text(img, "Be nice").has_value();
    }));
    // The indicator's place, left of the label and inside the toggle's own shadow: more
    // than the toggle's background there.
    const Rgb background = img.at(img.width() - 6, img.height() / 2);
    int marks = 0;
    for (int yy = 4; yy < img.height() - 4; ++yy)
        for (int xx = 4; xx < 18 && xx < img.width(); ++xx)
            if (!(img.at(xx, yy) == background)) ++marks;
    EXPECT_GT(marks, 12) << "no box" << viewer->save_screenshot("unticked-toggle");
}

// The Autopilot page: off at first; TCP and a port, and OK writes them and the viewer serves
// the port on this computer at once.
TEST_F(PreferencesTest, TheAutopilotPageServesTheChosenTcpPort)
{
    ReservedPort reserved;
    const int port = reserved.port();
    start();
    const XWindow dlg = open();
    ASSERT_NE(dlg, 0u) << viewer->output();
    ASSERT_TRUE(page(dlg, "Pilot")) << viewer->save_screenshot("prefs-autopilot");
    EXPECT_EQ(value("Autopilot", "output"), "(none)");
    ASSERT_TRUE(press(dlg, "tcp"));
    ASSERT_TRUE(steps->type_into(dlg, "apport", std::to_string(port)));
    viewer->save_screenshot("prefs-autopilot-tcp");
    ASSERT_TRUE(press(dlg, "OK"));
    ASSERT_TRUE(written("Autopilot", "output", "tcp"));
    EXPECT_EQ(value("Autopilot", "port"), std::to_string(port));
    EXPECT_TRUE(WaitForPort(port, 10.0)) << viewer->save_screenshot("prefs-autopilot-ok");
}
