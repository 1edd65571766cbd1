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
