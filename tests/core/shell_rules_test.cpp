// The shell's display-free rules: profile path, unit names, geometry, chart names, splash
// placement and the tool help states.
#include "shell/shell_rules.h"
#include "geo/distance.h"

#include <gtest/gtest.h>

TEST(ShellRules, ProfilePathFallsBackToCurrentDirectory)
{
    EXPECT_EQ(profile_path_for_home("/home/ann"), "/home/ann/zarn.ini");
    // Without a home directory the path starts from the current one. The doubled slash is
    // harmless, since POSIX paths treat repeated slashes as one.
    EXPECT_EQ(profile_path_for_home(nullptr), ".//zarn.ini");
}

TEST(ShellRules, UnitNamesIgnoreCaseAndDefaultToEnglish)
{
    // The whole name has to match apart from case: "metrics" is not taken as metric but falls back
    // to 1, as does an empty name.
    struct Case {
        const char *name;
        int units;
    } cases[] = {
        {"metric", 2}, {"METRIC", 2}, {"Nautical", 3}, {"english", 1},
        {"", 1},       {"metrics", 1}, {"imperial", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(UnitsFromText(c.name), c.units) << c.name;
}

TEST(ShellRules, GeometryText)
{
    // The order is width, height, then the x and y offsets.
    EXPECT_EQ(format_geometry(600, 400, 0, 0), "600x400+0+0");
    EXPECT_EQ(format_geometry(812, 633, 17, 1050), "812x633+17+1050");
}

TEST(ShellRules, SplashCentredOnlyOverALargerWindow)
{
    // Centring needs the window to be larger than 293 x 239 in both directions. The first row
    // gives (600 - 293) / 2 = 153 and (400 - 239) / 2 = 80. Otherwise the splash sits 100 pixels
    // right of and below the window's corner, as 50 becomes 150. The last row is one pixel larger
    // each way, and half of 1 rounds down to 0.
    struct Case {
        int x, y, w, h, ex, ey;
    } cases[] = {
        {0, 0, 600, 400, 153, 80},
        {50, 50, 200, 200, 150, 150},
        {10, 20, 293, 400, 110, 120},   // exactly as wide: not centred
        {10, 20, 600, 239, 110, 120},   // exactly as high: not centred
        {10, 20, 294, 240, 10, 20},
    };
    for (const Case &c : cases) {
        ScreenPoint p = splash_position(c.x, c.y, c.w, c.h);
        EXPECT_EQ(p.x, c.ex) << c.w << "x" << c.h;
        EXPECT_EQ(p.y, c.ey) << c.w << "x" << c.h;
    }
}

TEST(ToolHelp, RestingShowsAndLeavingHidesStatusText)
{
    TipMachine m;
    TipActions a = tip_enter(m);
    EXPECT_TRUE(a.start_timer);
    // Each movement restarts the delay, so the tip appears only once the pointer rests.
    a = tip_motion(m);
    EXPECT_TRUE(a.cancel_timer);
    EXPECT_TRUE(a.start_timer);
    a = tip_timer_fired(m);
    EXPECT_TRUE(a.show);
    EXPECT_EQ(m.state, TipState::shown);
    a = tip_leave(m, false);
    EXPECT_TRUE(a.hide);
    // The timer has already fired, so there is nothing left to cancel.
    EXPECT_FALSE(a.cancel_timer);
}

TEST(ToolHelp, LeavingBeforeTheDelayCancelsTheTimer)
{
    TipMachine m;
    tip_enter(m);
    TipActions a = tip_leave(m, true);
    EXPECT_TRUE(a.cancel_timer);
    EXPECT_FALSE(a.hide);
    // No tip was shown, so the state stays idle and not dismissed.
    EXPECT_EQ(m.state, TipState::idle);
}

TEST(ToolHelp, ClickingWithPopupsDismissesUntilTheNextEnter)
{
    TipMachine m;
    tip_enter(m);
    tip_timer_fired(m);
    TipActions a = tip_activated(m, true);
    EXPECT_TRUE(a.hide);
    EXPECT_EQ(m.state, TipState::dismissed);
    // Moving within the button afterwards shows no new tip.
    a = tip_motion(m);
    // The dismissed state blocks the timer, which keeps the tip from returning while the pointer
    // is still on the clicked button.
    EXPECT_FALSE(a.start_timer);
    a = tip_leave(m, true);
    EXPECT_FALSE(a.hide);
    // Re-entering arms it again.
    a = tip_enter(m);
    EXPECT_TRUE(a.start_timer);
    EXPECT_EQ(m.state, TipState::idle);
}

TEST(ToolHelp, ClickingBeforeTheTipCancelsItsTimer)
{
    TipMachine m;
    tip_enter(m);
    TipActions a = tip_activated(m, true);
    EXPECT_TRUE(a.cancel_timer);
    EXPECT_FALSE(a.hide);
    // The click counts as a dismissal even though no tip had appeared yet.
    EXPECT_EQ(m.state, TipState::dismissed);
}

TEST(ToolHelp, ClickingWithoutPopupsLeavesTheStateAlone)
{
    TipMachine m;
    tip_enter(m);
    tip_timer_fired(m);
    TipActions a = tip_activated(m, false);
    EXPECT_FALSE(a.hide);
    EXPECT_EQ(m.state, TipState::shown);
}

TEST(ToolHelp, LeavingAPopupTipDismissesIt)
{
    TipMachine m;
    tip_enter(m);
    tip_timer_fired(m);
    TipActions a = tip_leave(m, true);
    EXPECT_TRUE(a.hide);
    EXPECT_EQ(m.state, TipState::dismissed);
    // Unlike leaving before the delay, leaving a shown popup ends in dismissed, so a late movement
    // starts no timer.
    EXPECT_FALSE(tip_motion(m).start_timer);
}
