// The help window in the real viewer, with a help file made here: a dialog's Help button
// shows its page, a link in a picture follows to another page, Back returns, a missing page
// rings and falls back to the index or to the built-in "Sorry!" page in the style sheet's
// look, and the window's geometry is kept at exit only when it is worth restoring.
#include "base/data_dir.h"
#include "help/help_pack.h"
#include "tests/window/dialog_steps.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <memory>

using namespace zarn::test;

namespace {

const Rgb kGreen = Rgb::hex(0x00ff00), kRed = Rgb::hex(0xff0000), kMagenta = Rgb::hex(0xff00ff);
const Rgb kBlue = Rgb::hex(0x0000ff);

// A solid blue picture, big enough to click.
std::string blue_xpm()
{
    std::string x = "/* XPM */\nstatic char *b[] = {\n\"60 40 1 1\",\n\"b c #0000ff\",\n";
    for (int y = 0; y < 40; ++y) x += "\"" + std::string(60, 'b') + (y < 39 ? "\",\n" : "\"\n");
    return x + "};\n";
}

std::string page(const char *colour, const char *link)
{
    std::string p = std::string("<HTML><BODY BGCOLOR=\"") + colour + "\">";
    if (link) p += std::string("<A HREF=\"") + link + "\"><IMG SRC=\"blue.xpm\"></A>";
    return p + "<P>Page</P></BODY></HTML>";
}

class HelpWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
    }

    void start(const std::vector<HelpPackEntry> &pages, const std::string &layout = "")
    {
        std::string bytes, error;
        ASSERT_TRUE(HelpPack(pages, {{"blue.xpm", blue_xpm()}}, bytes, error)) << error;
        Viewer::Options o;
        o.sections = "[Layout]\r\nmain=600x400+0+0\r\n" + layout;
        o.prepare = [bytes](const std::string &home) { write_file(home + "/zarn.hlp", bytes); };
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        steps = std::make_unique<DialogSteps>(*x, *viewer);
        steps->dismiss_splash();
    }

    XWindow help_window() { return x->wait_window("Zarn Help", milliseconds(10000)); }

    // The page area's most common colour is `c`.
    bool page_shows(XWindow help, Rgb c)
    {
        return wait_until([&] {
            const XWindow area = steps->widget(help, "Help");
            if (!area) return false;
            const Image img = x->capture(area);
            return !img.empty() && img.count(c) * 2 > size_t(img.width()) * img.height();
        }, milliseconds(10000));
    }

    // Clicks the middle of the blue picture on the shown page.
    bool click_picture(XWindow help)
    {
        const XWindow area = steps->widget(help, "Help");
        const Rect r = x->geometry(area);
        const Image img = x->capture(r);
        long sx = 0, sy = 0, n = 0;
        for (int yy = 0; yy < img.height(); ++yy)
            for (int xx = 0; xx < img.width(); ++xx)
                if (img.at(xx, yy) == kBlue) sx += xx, sy += yy, ++n;
        if (n < 60 * 40 / 2) return false;
        x->click(r.x + int(sx / n), r.y + int(sy / n));
        return true;
    }

    std::unique_ptr<XServer> x;
    std::unique_ptr<Viewer> viewer;
    std::unique_ptr<DialogSteps> steps;
};

}  // namespace

TEST_F(HelpWindowTest, DialogHelpShowsItsPageALinkFollowsAndBackReturns)
{
    start({{"index.html", page("#00ff00", nullptr)},
           {"calibratemaps.html", page("#ff00ff", "navigate.html")},
           {"navigate.html", page("#ff0000", "index.html")}});
    ASSERT_TRUE(steps->menu_item("edit", "Calibrate Map"));
    const XWindow cal = x->wait_window("Calibrate Map");
    ASSERT_NE(cal, 0u);
    ASSERT_TRUE(steps->click(cal, "Help"));
    const XWindow help = help_window();
    ASSERT_NE(help, 0u) << viewer->output();
    // 310 by 500, beside the dialog whose Help was pressed rather than over it.
    auto apart = [&](XWindow a, XWindow b) {
        const Rect p = x->geometry(a), q = x->geometry(b);
        return !(p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height);
    };
    EXPECT_TRUE(wait_until([&] {
        const Rect g = x->geometry(help);
        return g.width == 310 && g.height == 500 && apart(help, cal);
    })) << x->geometry(help) << " over " << x->geometry(cal);
    ASSERT_TRUE(page_shows(help, kMagenta)) << viewer->save_screenshot("help-dialog-page");

    ASSERT_TRUE(click_picture(help)) << viewer->save_screenshot("help-no-picture");
    ASSERT_TRUE(page_shows(help, kRed)) << viewer->save_screenshot("help-link");

    const int before = x->bells();
    ASSERT_TRUE(steps->click(help, "tool", 1));   // Next Chapter: navigate is the last page
    ASSERT_TRUE(wait_until([&] { return x->bells() > before; }));

    ASSERT_TRUE(steps->click(help, "tool", 0));   // Back
    ASSERT_TRUE(page_shows(help, kMagenta)) << viewer->save_screenshot("help-back");
    ASSERT_TRUE(steps->click(help, "tool", 2));   // Previous Chapter: the index
    ASSERT_TRUE(page_shows(help, kGreen)) << viewer->save_screenshot("help-previous");

    ASSERT_TRUE(steps->click(help, "tool", 4));   // Exit help
    EXPECT_TRUE(wait_until([&] { return !x->viewable(help); }));
}

TEST_F(HelpWindowTest, MissingPageRingsAndShowsTheIndex)
{
    start({{"index.html", page("#00ff00", nullptr)}});
    ASSERT_TRUE(steps->menu_item("edit", "Calibrate Map"));
    const XWindow cal = x->wait_window("Calibrate Map");
    ASSERT_NE(cal, 0u);
    const int before = x->bells();
    ASSERT_TRUE(steps->click(cal, "Help"));   // asks for calibratemaps.html
    const XWindow help = help_window();
    ASSERT_NE(help, 0u);
    ASSERT_TRUE(page_shows(help, kGreen));
    EXPECT_TRUE(wait_until([&] { return x->bells() == before + 1; }));
}

TEST_F(HelpWindowTest, WithoutAnIndexTooItRingsTwiceAndSaysSorry)
{
    start({{"navigate.html", page("#ff0000", nullptr)}});
    ASSERT_TRUE(steps->menu_item("edit", "Calibrate Map"));
    const XWindow cal = x->wait_window("Calibrate Map");
    ASSERT_NE(cal, 0u);
    const int before = x->bells();
    ASSERT_TRUE(steps->click(cal, "Help"));
    const XWindow help = help_window();
    ASSERT_NE(help, 0u) << viewer->output();
    EXPECT_TRUE(wait_until([&] { return x->bells() == before + 2; }));
    // The built-in page in the style: white, its heading between two rules.
    const Rgb kWhite = Rgb::hex(0xffffff);
    ASSERT_TRUE(wait_until([&] {
        const Image img = x->capture(steps->widget(help, "Help"));
        if (img.empty() || img.count(kWhite) * 10 < size_t(img.width()) * img.height() * 8)
            return false;
        int rules = 0;
        for (int y = 0; y < img.height(); ++y) {
            int ink = 0;
            for (int xx = 0; xx < img.width(); ++xx) ink += !(img.at(xx, y) == kWhite);
            rules += ink > img.width() * 3 / 4 && ink < img.width();
        }
        return rules >= 2;
    }, milliseconds(10000))) << viewer->save_screenshot("help-sorry") << viewer->output();
}

TEST_F(HelpWindowTest, GeometryIsKeptAtExitOnlyWhenWorthRestoring)
{
    struct Case {
        Rect shell;
        const char *stored;   // nothing stored for null
    } cases[] = {{{30, 40, 320, 480}, "320x480+30+40"}, {{30, 40, 80, 600}, nullptr}};
    for (const Case &c : cases) {
        steps.reset();
        viewer.reset();
        x.reset();
        x = std::make_unique<XServer>();
        start({{"index.html", page("#00ff00", nullptr)}});
        ASSERT_TRUE(steps->menu_item("help", "Index"));
        const XWindow help = help_window();
        ASSERT_NE(help, 0u) << viewer->output();
        ASSERT_TRUE(wait_until([&] { return x->geometry(help) == Rect{0, 50, 310, 500}; }));
        x->move_resize(help, c.shell);
        ASSERT_TRUE(wait_until([&] { return x->geometry(help) == c.shell; }));
        ASSERT_TRUE(viewer->close().has_value());
        const auto stored = viewer->profile_value("Layout", "help");
        if (c.stored) {
            EXPECT_EQ(stored.value_or("(none)"), c.stored);
        } else {
            EXPECT_FALSE(stored.has_value()) << *stored;
        }
    }
}

TEST_F(HelpWindowTest, WithoutAUsableHelpFileStartUpSaysSoAndHelpOnlyRings)
{
    struct Case {
        const char *bytes;   // null: no help file at all
        const char *line;
    } cases[] = {{nullptr, "Help file not found, no help available!"},
                 {"hlp06 an older file", "Invalid Help File!"}};
    for (const Case &c : cases) {
        steps.reset();
        viewer.reset();
        x.reset();
        x = std::make_unique<XServer>();
        Viewer::Options o;
        o.help_file = false;
        // After HOME the data directory is looked in: an empty one, whatever is installed.
        TempDir no_data;
        o.env = {{kDataDirVariable, no_data.path()}};
        const std::string bytes = c.bytes ? c.bytes : "";
        o.prepare = [&](const std::string &home) {
            if (c.bytes) write_file(home + "/zarn.hlp", bytes);
        };
        viewer = std::make_unique<Viewer>(*x, o);
        const XWindow err = x->wait_window("Error");
        ASSERT_NE(err, 0u) << c.line << viewer->output();
        ASSERT_TRUE(wait_until([&] { return x->find_text(x->capture(err), c.line).has_value(); }))
            << viewer->save_screenshot("help-file-error");
        x->point_into(err);
        x->key("Return");
        ASSERT_NE(viewer->wait_main_window(), 0u);
        steps = std::make_unique<DialogSteps>(*x, *viewer);
        steps->dismiss_splash();
        const int before = x->bells();
        ASSERT_TRUE(steps->menu_item("help", "Index"));
        EXPECT_TRUE(wait_until([&] { return x->bells() == before + 1; })) << c.line;
        EXPECT_EQ(x->find_window("Zarn Help"), 0u);
    }
}

TEST_F(HelpWindowTest, WithToolHelpOnAToolbarButtonShowsItsNameAfterAPause)
{
    Viewer::Options o;
    o.general = {"toolhelp=on"};
    std::string bytes, error;
    ASSERT_TRUE(HelpPack({{"index.html", page("#00ff00", nullptr)}}, {}, bytes, error)) << error;
    o.sections = "[Layout]\r\nmain=600x400+0+0\r\n";
    o.prepare = [bytes](const std::string &home) { write_file(home + "/zarn.hlp", bytes); };
    viewer = std::make_unique<Viewer>(*x, o);
    ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
    steps = std::make_unique<DialogSteps>(*x, *viewer);
    steps->dismiss_splash();
    ASSERT_TRUE(steps->menu_item("help", "Index"));
    const XWindow help = help_window();
    ASSERT_NE(help, 0u);
    ASSERT_TRUE(page_shows(help, kGreen));
    const XWindow previous = steps->widget(help, "tool", 2);
    ASSERT_NE(previous, 0u);
    const Rect b = x->geometry(previous);
    x->move(b.x + 4, b.y + 4);
    x->move(b.x + 8, b.y + 8);
    const XWindow tip = steps->widget(help, "tipl");
    ASSERT_NE(tip, 0u) << viewer->save_screenshot("help-tip");
    EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(tip), "Previous Chapter").has_value(); }))
        << viewer->save_screenshot("help-tip-text");
    // Leaving the button takes the tip away.
    x->move(b.x + 100, b.y + 200);
    EXPECT_TRUE(wait_until([&] { return !x->exists(tip) || !x->viewable(tip); }));
}

// Help from the Preferences dialog opens beside it: OK and Cancel stay in sight.
TEST_F(HelpWindowTest, HelpFromPreferencesLeavesTheDialogInSight)
{
    start({{"index.html", page("#00ff00", nullptr)}, {"preferences.html", page("#ff00ff", nullptr)}});
    ASSERT_TRUE(steps->menu_item("edit", "Preferences..."));
    const XWindow prefs = x->wait_window("Preferences");
    ASSERT_NE(prefs, 0u);
    ASSERT_TRUE(steps->click(prefs, "Help"));
    const XWindow help = help_window();
    ASSERT_NE(help, 0u) << viewer->output();
    EXPECT_TRUE(wait_until([&] {
        const Rect p = x->geometry(help), q = x->geometry(prefs);
        return x->viewable(help) &&
               !(p.x < q.x + q.width && q.x < p.x + p.width && p.y < q.y + q.height && q.y < p.y + p.height);
    })) << x->geometry(help) << " over " << x->geometry(prefs) << viewer->save_screenshot("help-over-preferences");
}

// A picture the help file does not hold: one line on standard error naming it, and nothing
// drawn in its place (no broken-picture icon).
TEST_F(HelpWindowTest, AMissingPictureIsReportedOnceAndLeavesNoIcon)
{
    start({{"index.html", "<HTML><BODY BGCOLOR=\"#00ff00\"><IMG SRC=\"gone.xpm\"></BODY></HTML>"}});
    ASSERT_TRUE(steps->menu_item("help", "Index"));
    const XWindow help = help_window();
    ASSERT_NE(help, 0u) << viewer->output();
    ASSERT_TRUE(page_shows(help, kGreen)) << viewer->save_screenshot("help-missing-picture");
    ASSERT_TRUE(wait_until([&] { return viewer->output().find("gone.xpm") != std::string::npos; }));
    viewer->widgets(true);   // the viewer has drawn the page once it answers
    const XWindow area = steps->widget(help, "Help");
    const Image img = x->capture(area);
    // Only the page's colour and the display's own frame: nothing drawn on the page.
    size_t other = 0;
    for (int yy = 6; yy < img.height() - 6; ++yy)
        for (int xx = 6; xx < img.width() - 20; ++xx)
            if (!(img.at(xx, yy) == kGreen)) ++other;
    EXPECT_EQ(other, 0u) << viewer->save_screenshot("help-broken-icon");
    const std::string out = viewer->output();
    size_t lines = 0;
    for (size_t at = 0; (at = out.find('\n', at)) != std::string::npos; ++at) ++lines;
    EXPECT_EQ(lines, 1u) << out;
}
