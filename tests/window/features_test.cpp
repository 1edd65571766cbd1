// "Map Features" and "Legend" in the real viewer: the toggles start from the profile (on
// when it says nothing), OK writes all thirteen keys, Cancel writes none, only one dialog
// opens at a time, and the legend window takes its stored geometry.
#include "raster/map_features.h"
#include "resources/builtin_images_data.h"
#include "tests/window/dialog_steps.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

using namespace zarn::test;

namespace {

class FeaturesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
    }

    void start(const std::string &sections = "")
    {
        Viewer::Options o;
        o.sections = "[Layout]\r\nmain=600x400+0+0\r\n" + sections;
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        steps = std::make_unique<DialogSteps>(*x, *viewer);
        steps->dismiss_splash();
    }

    XWindow open_features()
    {
        if (!steps->menu_item("options", "Map Features...")) return 0;
        return x->wait_window("Map Features");
    }

    std::string value(const SettingKey &k)
    {
        return viewer->profile_value(k.section, k.key).value_or("(none)");
    }

    std::unique_ptr<XServer> x;
    std::unique_ptr<Viewer> viewer;
    std::unique_ptr<DialogSteps> steps;
};

}  // namespace

TEST_F(FeaturesTest, OkWritesAllThirteenKeysFromTheTogglesAsTheyStand)
{
    struct Case {
        const char *stored;   // the profile's section, or none
        int click;            // toggle number the user flips, 0 for none
        int off[3];           // toggle numbers that end up off (0 ends the list)
    } cases[] = {
        {"", 0, {0}},                                               // no section: all on
        {"[Map Features]\r\nRailroads=0\r\nZIP Codes=0\r\n", 3, {6, 0}},   // Railroads back on
        {"[Map Features]\r\nMinor Roads=0\r\n", 9, {16, 9, 0}},     // Water Names switched off
    };
    for (const Case &c : cases) {
        steps.reset();
        viewer.reset();
        x.reset();
        x = std::make_unique<XServer>();
        start(c.stored);
        const XWindow dlg = open_features();
        ASSERT_NE(dlg, 0u) << viewer->output();
        const bool placed = wait_until([&] {
            const Rect g = x->geometry(dlg);
            // As tall as its groups need, never less than 305.
            return g.width == 330 && g.height >= 305 && g.x == 70 && g.y == 70;
        });
        EXPECT_TRUE(placed) << x->geometry(dlg);
        if (c.click) {
            ASSERT_TRUE(steps->click(dlg, "toggleButton_" + std::to_string(c.click)));
        }
        ASSERT_TRUE(steps->click(dlg, "OK"));
        ASSERT_TRUE(wait_until([&] { return !x->exists(dlg) || !x->viewable(dlg); }));
        ASSERT_TRUE(wait_until([&] { return value(*kMapFeatureRows[12].key) != "(none)"; }))
            << c.stored;
        for (const MapFeatureRow &row : kMapFeatureRows) {
            bool off = false;
            for (int n : c.off) off = off || (n && n == row.number);
            EXPECT_EQ(value(*row.key), off ? "0" : "1") << c.stored << " " << row.key->key;
        }
    }
}

TEST_F(FeaturesTest, CancelWritesNothingAndOnlyOneDialogOpens)
{
    start();
    const XWindow dlg = open_features();
    ASSERT_NE(dlg, 0u);
    // The second opening brings up nothing new.
    ASSERT_TRUE(steps->menu_item("options", "Map Features..."));
    x->sync();
    int shown = 0;
    for (XWindow w : x->top_levels()) shown += x->viewable(w) && x->title(w) == "Map Features";
    EXPECT_EQ(shown, 1);
    ASSERT_TRUE(steps->click(dlg, "toggleButton_1"));
    ASSERT_TRUE(steps->click(dlg, "Help"));
    const XWindow help = x->wait_window("Zarn Help", milliseconds(10000));
    ASSERT_NE(help, 0u) << viewer->output();
    EXPECT_TRUE(x->viewable(dlg));
    ASSERT_TRUE(steps->click(help, "tool", 4));   // Exit help: it lies over the buttons
    ASSERT_TRUE(wait_until([&] { return !x->viewable(help); }));
    ASSERT_TRUE(steps->click(dlg, "Cancel"));
    ASSERT_TRUE(wait_until([&] { return !x->exists(dlg) || !x->viewable(dlg); }));
    // Closing the main window flushes the profile: still no feature key in it.
    ASSERT_TRUE(viewer->close().has_value());
    for (const MapFeatureRow &row : kMapFeatureRows) EXPECT_EQ(value(*row.key), "(none)");
}

TEST_F(FeaturesTest, LegendTakesItsStoredGeometry)
{
    start("legend=150x200+10+20\r\n");   // goes on in [Layout]
    ASSERT_TRUE(steps->menu_item("options", "Legend"));
    const XWindow legend = x->wait_window("Legend");
    ASSERT_NE(legend, 0u) << viewer->output();
    EXPECT_TRUE(wait_until([&] { return x->geometry(legend) == Rect{10, 20, 150, 200}; }))
        << x->geometry(legend);
    const XWindow draw = steps->widget(legend, "draw");
    ASSERT_NE(draw, 0u);
    EXPECT_EQ(x->geometry(draw), (Rect{10, 20, 150, 200}));
    // The picture fills it: not the plain background of an empty drawing area.
    EXPECT_TRUE(wait_until([&] { return x->capture(draw).dark_pixels() > 100; }))
        << viewer->save_screenshot("legend");
    ASSERT_TRUE(viewer->close().has_value());
    EXPECT_EQ(viewer->profile_value("Layout", "legend").value_or(""), "150x200+10+20");
}

// Without a stored place the legend opens showing its whole picture, every row of it.
TEST_F(FeaturesTest, TheLegendOpensAtItsPicturesSize)
{
    int w = 0, h = 0;
    ASSERT_EQ(std::sscanf(legend_xpm_data[0], "%d %d", &w, &h), 2);
    start();
    ASSERT_TRUE(steps->menu_item("options", "Legend"));
    const XWindow legend = x->wait_window("Legend");
    ASSERT_NE(legend, 0u) << viewer->output();
    const XWindow draw = steps->widget(legend, "draw");
    ASSERT_NE(draw, 0u);
    EXPECT_TRUE(wait_until([&] {
        const Rect g = x->geometry(draw);
        return g.width == w && g.height == h;
    })) << x->geometry(draw) << " for a picture of " << w << "x" << h;
}

// Map Features: every group's title reads whole above its frame, and no frame runs under the
// buttons at the bottom.
TEST_F(FeaturesTest, TitlesAndFramesOfTheGroupsAreAllInSight)
{
    start();
    const XWindow dialog = open_features();
    ASSERT_NE(dialog, 0u) << viewer->output();
    const XWindow board = steps->widget(dialog, "mapbul");
    const XWindow buttons = steps->widget(dialog, "action_area");
    ASSERT_NE(board, 0u);
    ASSERT_NE(buttons, 0u);
    for (const char *title : kMapFeatureGroups) {
        SCOPED_TRACE(title);
        EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(board), title).has_value(); }))
            << viewer->save_screenshot("features-titles");
    }
    const Rect area = x->geometry(buttons), visible = x->geometry(board);
    for (const char *frame : {"frame_2", "frame_5", "frame_6", "frame_7"}) {
        SCOPED_TRACE(frame);
        const XWindow f = steps->widget(dialog, frame);
        ASSERT_NE(f, 0u);
        const Rect r = x->geometry(f);
        EXPECT_LE(r.y + r.height, area.y) << "under the buttons";
        EXPECT_LE(r.y + r.height, visible.y + visible.height) << "cut off by the pane";
    }
}
