// The "Select a Map" tree with the keyboard: Down and Up move between the rows, space selects
// the map under the keyboard focus and OK opens it.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

using namespace zarn::test;

namespace {

// A one-colour picture map titled `title`, saved as NAME.des and NAME.xpm.
void picture_map(TempDir &maps, const std::string &name, const std::string &title)
{
    write_file(maps.file(name + ".des"), title + "\n" + name + "\n");
    std::string xpm = "/* XPM */\nstatic char *s[] = {\n\"20 10 1 1\",\n\"a c #308030\",\n";
    for (int y = 0; y < 10; ++y) xpm += "\"" + std::string(20, 'a') + (y < 9 ? "\",\n" : "\"\n");
    write_file(maps.file(name + ".xpm"), xpm + "};\n");
}

}  // namespace

TEST(MapDialogKeys, DownThenSpaceSelectsTheNextMapAndOkOpensIt)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps;
    picture_map(maps, "start", "Start map");
    picture_map(maps, "alpha", "Alpha map");
    picture_map(maps, "beta", "Beta map");
    picture_map(maps, "gamma", "Gamma map");
    write_file(maps.file("map.db"), "alpha.des Alpha\nbeta.des Beta\ngamma.des Gamma\n");
    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=start.des\r\n[Layout]\r\nmain=600x400+0+0\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [Start map]"; }));
    if (const XWindow s = x.find_by_instance("splash")) {
        const Rect r = x.geometry(s);
        x.click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(s); }));
    }
    x.point_into(v.widget_window("draw_w"));
    x.key("ctrl+o");
    const XWindow dialog = x.wait_window("Select a Map");
    ASSERT_NE(dialog, 0u) << v.output();

    // A click on "Alpha" selects it and gives it the keyboard focus.
    std::optional<Rect> alpha;
    ASSERT_TRUE(wait_until([&] { return (alpha = x.find_text(x.capture(dialog), "Alpha")).has_value(); }));
    const Rect d = x.geometry(dialog);
    x.click(d.x + alpha->x + alpha->width / 2, d.y + alpha->y + alpha->height / 2);
    x.key("Down");
    x.key("Down");
    x.key("Up");
    x.key("space");
    std::optional<Rect> ok;
    ASSERT_TRUE(wait_until([&] { return (ok = x.find_text(x.capture(dialog), "OK")).has_value(); }));
    x.click(d.x + ok->x + ok->width / 2, d.y + ok->y + ok->height / 2);
    EXPECT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [Beta map]"; }))
        << x.title(v.main_window()) << "\n" << v.output();
    if (x.title(v.main_window()) != "Kelvor Map Viewer - [Beta map]") v.save_screenshot("map-dialog-keys");
}

// A library of a hundred thousand maps: the dialog opens within a second, shows the first
// page, turns to the next one, and the keys still move from row to row.
TEST(MapDialogLarge, AHundredThousandMapsOpenAtOnceAndPageOn)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps;
    picture_map(maps, "start", "Start map");
    std::string db;
    db.reserve(size_t{100000} * 28);
    for (int i = 1; i <= 100000; ++i) db += "m" + std::to_string(i) + ".des Map number " + std::to_string(i) + "\n";
    write_file(maps.file("map.db"), db);
    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=start.des\r\n[Layout]\r\nmain=600x400+0+0\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [Start map]"; }));
    if (const XWindow s = x.find_by_instance("splash")) {
        const Rect r = x.geometry(s);
        x.click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(s); }));
    }
    x.point_into(v.widget_window("draw_w"));
    const auto asked = std::chrono::steady_clock::now();
    x.key("ctrl+o");
    const XWindow dialog = x.wait_window("Select a Map");
    ASSERT_NE(dialog, 0u) << v.output();
    std::optional<Rect> first;
    ASSERT_TRUE(wait_until([&] { return (first = x.find_text(x.capture(dialog), "Map number 1")).has_value(); }));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - asked).count();
    EXPECT_LT(took, 1.0) << "the dialog took " << took << " s";

    // Keys move from row to row, and a click selects, as in a small library.
    const Rect d = x.geometry(dialog);
    x.click(d.x + first->x + first->width / 2, d.y + first->y + first->height / 2);
    for (int i = 0; i < 5; ++i) x.key("Down");
    x.key("space");
    EXPECT_TRUE(v.running());

    // "More maps..." turns to the next page.
    std::optional<Rect> more;
    ASSERT_TRUE(wait_until([&] { return (more = x.find_text(x.capture(dialog), "More maps...")).has_value(); }));
    x.click(d.x + more->x + more->width / 2, d.y + more->y + more->height / 2);
    EXPECT_TRUE(wait_until([&] { return x.find_text(x.capture(dialog), "Map number 501").has_value(); }))
        << v.save_screenshot("map-dialog-page");
    EXPECT_TRUE(wait_until([&] { return x.find_text(x.capture(dialog), "Previous maps...").has_value(); }));
    EXPECT_FALSE(x.find_text(x.capture(dialog), "Map number 1 ").has_value());
    EXPECT_TRUE(v.running());
}

// Return opens the map whose name has the keyboard focus, Escape closes the dialog and keeps
// the map; the focus is seen on the screen as it moves from row to row.
TEST(MapDialogKeys, ReturnOpensEscapeCancelsAndTheFocusShows)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps;
    picture_map(maps, "start", "Start map");
    picture_map(maps, "alpha", "Alpha map");
    picture_map(maps, "beta", "Beta map");
    write_file(maps.file("map.db"), "alpha.des Alpha\nbeta.des Beta\n");
    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=start.des\r\n[Layout]\r\nmain=600x400+0+0\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [Start map]"; }));
    struct Case {
        const char *key;
        const char *title_after;   // the main window's
    };
    for (const Case &c : {Case{"Escape", "Kelvor Map Viewer - [Start map]"}, Case{"Return", "Kelvor Map Viewer - [Beta map]"}}) {
        SCOPED_TRACE(c.key);
        x.point_into(v.widget_window("draw_w"));
        x.key("ctrl+o");
        const XWindow dialog = x.wait_window("Select a Map");
        ASSERT_NE(dialog, 0u) << v.output();
        std::optional<Rect> alpha;
        ASSERT_TRUE(wait_until([&] { return (alpha = x.find_text(x.capture(dialog), "Alpha")).has_value(); }));
        const Rect d = x.geometry(dialog);
        x.click(d.x + alpha->x + alpha->width / 2, d.y + alpha->y + alpha->height / 2);
        // The focus leaves Alpha's row for Beta's: Alpha's row looks different without it.
        const Rect row{d.x, d.y + alpha->y - 4, d.width, alpha->height + 8};
        Image focused = x.capture(row);
        ASSERT_TRUE(wait_until([&] {
            const Image now = x.capture(row);
            const bool same = now == focused;
            focused = now;
            return same;
        }));
        x.key("Down");
        EXPECT_TRUE(wait_until([&] { return !(x.capture(row) == focused); })) << "no visible focus";
        x.key(c.key);
        EXPECT_TRUE(wait_until([&] { return !x.viewable(dialog); })) << "the dialog stays";
        EXPECT_TRUE(wait_until([&] { return x.title(v.main_window()) == c.title_after; }))
            << x.title(v.main_window());
    }
}

// The read-out belongs to the map it was read on: once another map opens it is empty until
// the pointer moves over the new one.
TEST(MapDialogKeys, TheReadoutOfTheLastMapGoesWhenAnotherOpens)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps;
    picture_map(maps, "start", "Start map");
    picture_map(maps, "alpha", "Alpha map");
    write_file(maps.file("map.db"), "alpha.des Alpha\n");
    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=start.des\r\n[Layout]\r\nmain=600x400+0+0\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [Start map]"; }));
    const XWindow status = v.widget_window("text_1");
    ASSERT_NE(status, 0u);
    const Rect view = x.geometry(v.widget_window("draw_w"));
    x.move(view.x + 12, view.y + 8);
    x.move(view.x + 10, view.y + 6);
    ASSERT_TRUE(wait_until([&] { return x.capture(status).dark_pixels() > 0; })) << "no read-out";
    x.key("ctrl+o");
    const XWindow dialog = x.wait_window("Select a Map");
    ASSERT_NE(dialog, 0u);
    std::optional<Rect> alpha;
    ASSERT_TRUE(wait_until([&] { return (alpha = x.find_text(x.capture(dialog), "Alpha")).has_value(); }));
    const Rect d = x.geometry(dialog);
    x.click(d.x + alpha->x + alpha->width / 2, d.y + alpha->y + alpha->height / 2);
    x.key("Return");
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [Alpha map]"; }));
    // The pointer is taken off the window: where the dialog was it may rest on a toolbar
    // button, whose tool help writes into the same field.
    // The new map may say what it is ("Uncalibrated map, ..." as the pointer enters it); the
    // last map's pixel read-out must be gone.
    x.move(900, 700);
    EXPECT_TRUE(wait_until([&] { return !x.find_text(x.capture(status), "x=").has_value(); }))
        << "the read-out of the last map stays" << v.save_screenshot("stale-readout");
}
