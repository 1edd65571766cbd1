// A dialog opened for the first time at night comes up in the night colours (dark background,
// dim red text), as the windows open at the switch do, and takes its own colours again by day.
#include "tests/harness/harness.h"
#include "tests/window/dialog_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

using namespace zarn::test;

namespace {

const Rgb kNightBackground = Rgb::hex(0x181818), kNightText = Rgb::hex(0xb03020);

struct DialogCase {
    const char *label;
    const char *cascade, *item;   // the menu item that opens it
    const char *title;            // its window
    const char *map_db;           // the map directory's map.db
    bool modal;                   // a modal dialog holds the main window's keys
};

void PrintTo(const DialogCase &c, std::ostream *os) { *os << c.label; }

class NightDialogs : public ::testing::TestWithParam<DialogCase> {};

// Share of the window's pixels in `c`.
double share(const Image &img, Rgb c) { return double(img.count(c)) / (double(img.width()) * img.height()); }

}  // namespace

TEST_P(NightDialogs, ADialogFirstOpenedAtNightTakesTheNightColours)
{
    const DialogCase &c = GetParam();
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Viewer::Options o;
    if (c.map_db) o.prepare = [&](const std::string &home) { write_file(home + "/maps/map.db", c.map_db); };
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    DialogSteps steps(x, v);
    const XWindow draw = v.widget_window("draw_w"), menubar = v.widget_window("menuBar");
    ASSERT_NE(draw, 0u);
    ASSERT_NE(menubar, 0u);
    // View, Night: the menu bar, there since start-up, is dark first.
    ASSERT_TRUE(steps.menu_item("view", "Night"));
    ASSERT_TRUE(wait_until([&] { return v.profile_value("Charts", "palette") == "night"; }));
    ASSERT_TRUE(wait_until([&] { return share(x.capture(menubar), kNightBackground) > 0.5; }));

    ASSERT_TRUE(steps.menu_item(c.cascade, c.item));
    const XWindow dialog = x.wait_window(c.title);
    ASSERT_NE(dialog, 0u) << v.output();
    double dark = 0;
    size_t text = 0;
    EXPECT_TRUE(wait_until([&] {
        const Image shot = x.capture(dialog);
        dark = share(shot, kNightBackground);
        text = shot.count(kNightText);
        return dark > 0.5 && text > 20;
    })) << c.title << ": " << dark * 100 << "% night background, " << text << " text pixels";
    if (::testing::Test::HasFailure()) v.save_screenshot(c.label);

    if (c.modal) return;
    // Back to day: the dialog made at night shows its own colours, not the night's.
    // Ctrl+N in a corner of the map the dialog leaves free.
    const Rect area = x.geometry(draw), over = x.geometry(dialog);
    const int corners[][2] = {{area.x + 4, area.y + 4},
                              {area.right() - 5, area.y + 4},
                              {area.x + 4, area.bottom() - 5},
                              {area.right() - 5, area.bottom() - 5}};
    const auto *free = std::find_if(std::begin(corners), std::end(corners),
                                    [&](const int *p) { return !over.contains(p[0], p[1]); });
    ASSERT_NE(free, std::end(corners)) << "the dialog covers the map";
    x.move((*free)[0], (*free)[1]);
    x.key("ctrl+n");
    ASSERT_TRUE(wait_until([&] { return v.profile_value("Charts", "palette") == "day"; }));
    ASSERT_TRUE(v.running()) << v.output();
    EXPECT_TRUE(wait_until([&] {
        const Image shot = x.capture(dialog);
        return share(shot, kNightBackground) < 0.05 && shot.count(kNightText) == 0;
    })) << c.title << " kept the night colours by day";
    if (::testing::Test::HasFailure()) v.save_screenshot(std::string(c.label) + "-day");
}

INSTANTIATE_TEST_SUITE_P(
    FirstOpened, NightDialogs,
    ::testing::Values(DialogCase{"Preferences", "edit", "Preferences...", "Preferences", nullptr, false},
                      DialogCase{"MapFeatures", "options", "Map Features...", "Map Features", nullptr, false},
                      DialogCase{"FileDialog", "route", "Select Route...", "Select a route file", nullptr, false},
                      DialogCase{"MessageBox", "file", "Open...", "Error",
                                 "gone.BSB A lost chart set\nworld.des World\n", true}),
    [](const auto &info) { return std::string(info.param.label); });
