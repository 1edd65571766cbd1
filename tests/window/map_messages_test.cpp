// What the "Select a Map" dialog reports when the map database or a chart set it lists cannot
// be read: the message and, on the next line, the system's reason.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

using namespace zarn::test;

namespace {

struct Case {
    const char *what;
    const char *map_db;      // written after start-up; null removes map.db
    const char *window;      // the dialog that reports it
    const char *first_line;  // its first line (up to the map directory)
};

class MapMessages : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(MapMessages, ShowTheSystemsReason)
{
    const Case &c = GetParam();
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Viewer v(x);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [Harness World]"; }))
        << v.output();
    const std::string db = v.maps_dir() + "/map.db";
    if (c.map_db)
        write_file(db, c.map_db);
    else
        std::filesystem::remove(db);

    // File > Open..., with the pointer.
    const XWindow file = v.widget_window("file");
    ASSERT_NE(file, 0u);
    const Rect fr = x.geometry(file);
    x.click(fr.x + fr.width / 2, fr.y + fr.height / 2);
    XWindow open = 0;
    ASSERT_TRUE(wait_until([&] { return (open = v.widget_window("Open...", true)) && x.viewable(open); }));
    const Rect r = x.geometry(open);
    x.click(r.x + r.width / 2, r.y + r.height / 2);
    XWindow shown = x.wait_window(c.window);
    ASSERT_NE(shown, 0u) << v.output();
    EXPECT_TRUE(wait_until([&] { return x.find_text(x.capture(x.geometry(shown)), c.first_line).has_value(); }))
        << v.output();
    EXPECT_TRUE(wait_until([&] {
        return x.find_text(x.capture(x.geometry(shown)), "No such file or directory").has_value();
    })) << v.output();
}

INSTANTIATE_TEST_SUITE_P(
    Dialog, MapMessages,
    ::testing::Values(Case{"missing chart set", "gone.BSB A lost chart set\nworld.des World\n", "Error",
                           "bsb_open_bsb:"},
                      Case{"missing database", nullptr, "Error", "Can't open map database!"}),
    [](const auto &info) { return std::string(info.param.map_db ? "ChartSet" : "Database"); });

// A picture map whose picture is missing or no XPM says so, naming the file, instead of only
// ringing the bell.
TEST(PictureMapMessages, NameTheFileAndTheReason)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    struct Row {
        const char *what, *picture, *line, *reason;
    } rows[] = {
        {"missing", nullptr, "Can't read the map picture", "No such file or directory"},
        {"not an XPM", "this is no picture\n", "The map picture is no XPM picture:", nullptr},
        // Its colours read, its pixels cut off: the colours given back must not end the viewer.
        {"cut short", "/* XPM */\nstatic char *p[] = {\n\"200 100 1 1\",\n\". c #808080\",\n\"....",
         "The map picture is no XPM picture:", nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        XServer x;
        Viewer::Options o;
        o.sections = "[Maps]\r\ncurrent=lost.des\r\n";
        o.prepare = [&](const std::string &home) {
            write_file(home + "/maps/lost.des", "Lost picture\nlost\n\n\n\n\n");
            if (r.picture) write_file(home + "/maps/lost.xpm", r.picture);
        };
        Viewer v(x, o);
        ASSERT_NE(v.wait_main_window(), 0u) << v.output();
        const XWindow err = x.wait_window("Error");
        ASSERT_NE(err, 0u) << v.output();
        auto shows = [&](const std::string &text) {
            return wait_until([&] { return x.find_text(x.capture(x.geometry(err)), text).has_value(); });
        };
        EXPECT_TRUE(shows(r.line)) << v.output();
        EXPECT_TRUE(shows(v.maps_dir() + "/lost.xpm")) << v.output();
        if (r.reason) {
            EXPECT_TRUE(shows(r.reason)) << v.output();
        }
        EXPECT_TRUE(v.running()) << v.output();
    }
}

// A file of no known kind listed in the map database is refused, and so is a file of a known
// kind that fails as it opens (a TIFF that is no TIFF inside): either way the map shown before
// stays whole, its title, its picture and its calibrated read-out.
TEST(RefusedMap, TheShownMapStaysWhole)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Viewer::Options o;
    o.sections = "[Maps]\r\ncurrent=plain.des\r\n[Layout]\r\nmain=600x400+0+0\r\n";
    o.prepare = [&](const std::string &home) {
        std::string xpm = "/* XPM */\nstatic char *m[] = {\n\"600 400 2 1\",\n\"a c #80c080\",\n\"b c #4040c0\",\n";
        for (int y = 0; y < 400; ++y)
            xpm += "\"" + std::string(300, 'a') + std::string(300, 'b') + (y < 399 ? "\",\n" : "\"\n");
        write_file(home + "/maps/plain.xpm", xpm + "};\n");
        write_file(home + "/maps/plain.des", "Plain\nplain\n\n450000N1230000W, 0, 0\n440000N1220000W, 600, 400\n\n");
        write_file(home + "/maps/woodbury.png", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\0'));
        write_file(home + "/maps/broken.tif", std::string("MM\0*\0\0\0\10", 8) + std::string(64, '\0'));
        write_file(home + "/maps/map.db", "woodbury.png Woodbury\nbroken.tif Broken\nplain.des Plain\n");
    };
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [Plain]"; }));
    const XWindow draw = v.widget_window("draw_w");
    const XWindow status = v.widget_window("text_1");
    ASSERT_NE(draw, 0u);
    ASSERT_NE(status, 0u);
    Image before = x.capture(draw);
    ASSERT_TRUE(wait_until([&] {
        const Image now = x.capture(draw);
        const bool same = now == before && now.count(Rgb::hex(0x80c080)) > 1000;
        before = now;
        return same;
    }));
    // The read-out of a calibrated map: a position, not map pixels.
    const Rect dr = x.geometry(draw);
    auto readout_is_position = [&] {
        x.move(dr.x + 100, dr.y + 100);
        return wait_until([&] { return x.capture(status).dark_pixels() > 0; }) &&
               !x.find_text(x.capture(status), "x=").has_value();
    };
    ASSERT_TRUE(readout_is_position());

    struct Refusal {
        const char *entry, *says;
    } refusals[] = {{"Woodbury", "known kind"}, {"Broken", "broken.tif"}};
    for (const Refusal &r : refusals) {
        SCOPED_TRACE(r.entry);
        x.point_into(draw);
        x.key("ctrl+o");
        const XWindow dialog = x.wait_window("Select a Map");
        ASSERT_NE(dialog, 0u);
        std::optional<Rect> item;
        ASSERT_TRUE(wait_until([&] { return (item = x.find_text(x.capture(dialog), r.entry)).has_value(); }));
        const Rect d = x.geometry(dialog);
        x.click(d.x + item->x + item->width / 2, d.y + item->y + item->height / 2);
        x.key("Return");
        const XWindow err = x.wait_window("Error");
        ASSERT_NE(err, 0u) << v.output();
        EXPECT_TRUE(wait_until([&] { return x.find_text(x.capture(err), r.says).has_value(); })) << v.save_screenshot("refused-map-error");
        std::optional<Rect> ok;
        Rect er{};
        ASSERT_TRUE(wait_until([&] {
            er = x.geometry(err);
            ok = x.find_text(x.capture(err), "OK");
            return ok.has_value() && x.geometry(err) == er;
        }));
        x.click(er.x + ok->x + ok->width / 2, er.y + ok->y + ok->height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(err); }));

        EXPECT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [Plain]"; }))
            << x.title(v.main_window());
        EXPECT_TRUE(wait_until([&] { return x.capture(draw) == before; })) << v.save_screenshot("refused-map-view");
        EXPECT_TRUE(readout_is_position()) << "the read-out lost the calibration" << v.save_screenshot("refused-map-readout");
    }
}
