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
    }
}
