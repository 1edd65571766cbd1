// GPX in the real viewer on a calibrated picture map: File, Import GPX... brings a
// waypoint, a route and a track onto the map and moves the view to them, writes the track
// log into the map directory, File, Export GPX... writes them back out and the route
// editor's Export GPX... the route alone; a file with
// nothing usable in it says what it held.
#include "tests/harness/harness.h"
#include "tests/window/gps_screen.h"

#include <gtest/gtest.h>

#include <string>

using namespace zarn::test;

namespace {

// 1000 x 800 pixels from 41N 70W to 40N 69W, a checkerboard of two blues.
constexpr int kMapW = 1000, kMapH = 800;
const Rgb kWhite{255, 255, 255}, kRed{255, 0, 0};

std::string picture_xpm()
{
    std::string xpm = "/* XPM */\nstatic char *pic[] = {\n\"1000 800 2 1\",\n"
                      "\"a c #204080\",\n\"b c #3060a0\",\n";
    std::string row(kMapW, 'a');
    for (int y = 0; y < kMapH; ++y) {
        for (int x = 0; x < kMapW; ++x) row[x] = ((x / 25 + y / 25) % 2) ? 'b' : 'a';
        xpm += "\"" + row + (y + 1 < kMapH ? "\",\n" : "\"\n");
    }
    return xpm + "};\n";
}

// Around 40.5N 69.5W (map pixel 500, 400): the route 80 pixels above, the track 80 below.
const char kTrip[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n"
    "<metadata><name>trip</name></metadata>\n"
    "<wpt lat=\"40.5\" lon=\"-69.5\"><name>Buoy</name><sym>Anchor</sym></wpt>\n"
    "<rte><name>Harbour run</name>\n"
    "<rtept lat=\"40.6\" lon=\"-69.6\"><name>Start</name></rtept>\n"
    "<rtept lat=\"40.6\" lon=\"-69.4\"><name>End</name></rtept></rte>\n"
    "<trk><name>Morning</name><trkseg>\n"
    "<trkpt lat=\"40.4\" lon=\"-69.6\"><time>2024-05-01T12:00:00Z</time></trkpt>\n"
    "<trkpt lat=\"40.4\" lon=\"-69.5\"><time>2024-05-01T12:01:00Z</time></trkpt>\n"
    "<trkpt lat=\"40.4\" lon=\"-69.4\"><time>2024-05-01T12:02:00Z</time></trkpt>\n"
    "</trkseg></trk></gpx>\n";

class GpxWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
        write_file(maps.file("map.db"), "");
        write_file(maps.file("pic.xpm"), picture_xpm());
        write_file(maps.file("pic.des"), "GPX picture\npic\n\n410000N0700000W, 0, 0\n400000N0690000W, 1000, 800\nlast\n");
        Viewer::Options o;
        o.mapdir = maps.path();
        o.general = {"toolbar=off"};
        o.sections = "[Maps]\r\ncurrent=pic.des\r\n";
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        ASSERT_TRUE(wait_until([&] { return viewer->widget_window("draw_w") != 0; }));
        draw = x->geometry(viewer->widget_window("draw_w"));
        ASSERT_GT(draw.height, 240);
        ASSERT_TRUE(wait_until([&] { return pixel(12, 12) == Rgb::hex(0x204080); })) << "no map shown";
    }
    void TearDown() override
    {
        if (HasFailure() && viewer) {
            viewer->save_screenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::printf("--- viewer output ---\n%s--- end ---\n", viewer->output().c_str());
        }
    }

    Rgb pixel(int px, int py) { return x->capture({draw.x + px, draw.y + py, 1, 1}).at(0, 0); }
    // How many pixels of colour c lie within 2 pixels of the view pixel.
    size_t near(int px, int py, Rgb c) { return x->capture({draw.x + px - 2, draw.y + py - 2, 5, 5}).count(c); }

    void menu(const std::string &cascade, const std::string &item)
    {
        ASSERT_TRUE(choose_menu(*viewer, cascade, item)) << item;
    }

    // Types a path into the open file dialog's selection field and presses Return.
    void choose_path(const std::string &title, const std::string &path)
    {
        const XWindow dialog = x->wait_window(title);
        ASSERT_NE(dialog, 0u) << title;
        const WidgetInfo *text = x->widget_tree(dialog).find("Text");
        ASSERT_NE(text, nullptr);
        click_centre(*x, x->geometry(text->window));
        x->key("End");
        for (int i = 0; i < 200; ++i) x->key("BackSpace");
        for (int i = 0; i < 200; ++i) x->key("Delete");
        x->type(path + "\n");
        ASSERT_TRUE(wait_until([&] { return !x->viewable(dialog); }));
    }

    // Waits for a dialog titled `title` showing `line`, then presses its OK.
    void acknowledge(const std::string &title, const std::string &line)
    {
        XWindow found = 0;
        ASSERT_TRUE(wait_until([&] {
            for (XWindow w : x->top_levels())
                if (x->viewable(w) && x->title(w) == title && text_in(*x, w, line)) found = w;
            return found != 0;
        })) << "no dialog \"" << title << "\" showing \"" << line << "\"";
        // Buttons are gadgets: the label's text is clicked.
        const auto at = text_in(*x, found, "OK");
        ASSERT_TRUE(at.has_value());
        const Rect d = x->geometry(found);
        x->click(d.x + at->x - kTextMargin + at->width / 2, d.y + at->y - kTextMargin + at->height / 2);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(found); }));
    }

    TempDir maps, files;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Viewer> viewer;
    Rect draw;
};

TEST_F(GpxWindowTest, ImportShowsTheTripAndWritesItsLogAndExportWritesItBack)
{
    const std::string trip = files.file("trip.gpx");
    write_file(trip, kTrip);
    // The view's centre is where the trip's centre will come; the route and track lie 80
    // pixels above and below it.
    const int cx = draw.width / 2, cy = draw.height / 2;
    ASSERT_EQ(near(cx, cy - 80, kWhite), 0u);
    ASSERT_EQ(near(cx, cy + 80, kRed), 0u);

    menu("file", "Import GPX...");
    choose_path("Select a GPX file", trip);
    acknowledge("GPX", "Imported from");
    EXPECT_TRUE(wait_until([&] { return near(cx, cy - 80, kWhite) > 0; })) << "no route leg";
    EXPECT_GT(near(cx, cy + 80, kRed), 0u) << "no track line";
    const Image stamp = x->capture({draw.x + cx - 7, draw.y + cy - 7, 16, 16});
    EXPECT_LT(stamp.count(Rgb::hex(0x204080)) + stamp.count(Rgb::hex(0x3060a0)), 200u) << "no stamp";
    // The waypoint's name beside its stamp.
    const Image label = x->capture({draw.x + cx + 8, draw.y + cy - 10, 60, 20});
    EXPECT_TRUE(x->find_text(label, "Buoy").has_value()) << "no name by the stamp";
    EXPECT_EQ(read_file(maps.file("trip.zlog")),
              "zarnlog 1.0 Wed May  1 12:00:00 2024\n"
              "1 40.400000 -69.600000 0.0 0 05/01/2024 12:00:00\n"
              "1 40.400000 -69.500000 0.0 0 05/01/2024 12:01:00\n"
              "1 40.400000 -69.400000 0.0 0 05/01/2024 12:02:00\n"
              "end Wed May  1 12:02:00 2024\n");

    const std::string out = files.file("out.gpx");
    menu("file", "Export GPX...");
    choose_path("Export to a GPX file", out);
    acknowledge("GPX", "Wrote");
    const auto info = run({ZARN_TOOL_BIN, "gpx", "info", out});
    ASSERT_EQ(info.status, 0) << info.err;
    EXPECT_EQ(info.out, "waypoints 1\nroutes 1\nroute points 2\ntracks 1\ntrack segments 1\ntrack points 3\n"
                        "bounds 40.400000000 -69.600000000 40.600000000 -69.400000000\n");

    // The route editor writes its one route.
    menu("route", "Edit Current Route");
    const XWindow editor = x->wait_window("Route Editor");
    ASSERT_NE(editor, 0u);
    std::optional<Rect> at;
    ASSERT_TRUE(wait_until([&] { return (at = text_in(*x, editor, "Export GPX...")).has_value(); }));
    const Rect e = x->geometry(editor);
    x->click(e.x + at->x - kTextMargin + at->width / 2, e.y + at->y - kTextMargin + at->height / 2);
    const std::string route_out = files.file("route.gpx");
    choose_path("Export the route to a GPX file", route_out);
    acknowledge("GPX", "Wrote");
    const auto route_info = run({ZARN_TOOL_BIN, "gpx", "info", route_out});
    EXPECT_EQ(route_info.out, "waypoints 0\nroutes 1\nroute points 2\ntracks 0\ntrack segments 0\ntrack points 0\n"
                              "bounds 40.600000000 -69.600000000 40.600000000 -69.400000000\n");
}

TEST_F(GpxWindowTest, AFileWithNothingUsableSaysWhatItHeld)
{
    const std::string empty = files.file("empty.gpx");
    write_file(empty, "<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
                      "xmlns=\"http://www.topografix.com/GPX/1/1\"><metadata><name>x</name></metadata>"
                      "<rte><name>none</name></rte></gpx>\n");
    menu("file", "Import GPX...");
    choose_path("Select a GPX file", empty);
    acknowledge("Error", "0 waypoints, 1 route with 0 points, 0 tracks with 0 points.");
    EXPECT_TRUE(zarn::test::dir_entries(maps.path()) == (std::vector<std::string>{"map.db", "pic.des", "pic.xpm"}));
}

}  // namespace
