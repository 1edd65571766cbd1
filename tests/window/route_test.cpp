// Routes in the real viewer on a calibrated picture map: laid out with button 3, a waypoint
// dragged, saved and loaded through the file dialog, edited in the route editor's table, the
// refusals and prompts of the Route menu.
#include "tests/harness/harness.h"
#include "tests/window/gps_screen.h"
#include "tests/testutil/gpsserver_support.h"

#include "geo/geodesic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

// After gtest: the X headers' macros (None, Bool) clash with gtest's names.
#include <X11/Xlib.h>

using namespace zarn::test;

namespace {

// 1000 x 800 pixels from 41N 70W (pixel 0, 0) to 40N 69W (1000, 800): pixel (x, y) lies at
// 41 - y / 800 N, -70 + x / 1000 E. A checkerboard of two blues, so white route legs show.
constexpr int kMapW = 1000, kMapH = 800;
const Rgb kSquareA = Rgb::hex(0x204080), kSquareB = Rgb::hex(0x3060a0);
const Rgb kWhite{255, 255, 255};
double lat_of(double y) { return 41.0 - y / 800.0; }
double lon_of(double x) { return -70.0 + x / 1000.0; }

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

struct Point {
    int x, y;
};

struct FileWaypoint {
    std::string name, description, action;
    double lat = 0, lon = 0, radius = 0;
};

// The waypoint lines of a route file (after its header), split at the commas.
std::vector<FileWaypoint> waypoints_of(const std::string &text)
{
    std::vector<FileWaypoint> out;
    std::istringstream lines(text);
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::vector<std::string> f;
        std::stringstream fields(line);
        for (std::string part; std::getline(fields, part, ',');) f.push_back(part);
        if (!line.empty() && line.back() == ',') f.emplace_back();
        while (f.size() < 6) f.emplace_back();
        out.push_back({f[0], f[4], f[5], std::atof(f[1].c_str()), std::atof(f[2].c_str()),
                       std::atof(f[3].c_str())});
    }
    return out;
}

class RouteWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
        write_file(maps.file("map.db"), "");
        write_file(maps.file("pic.xpm"), picture_xpm());
    }
    void TearDown() override
    {
        if (HasFailure() && viewer) {
            viewer->save_screenshot(::testing::UnitTest::GetInstance()->current_test_info()->name());
            std::printf("--- viewer output ---\n%s--- end ---\n", viewer->output().c_str());
        }
    }

    void start(bool calibrated = true, const std::string &sections = "")
    {
        write_file(maps.file("pic.des"),
                   std::string("Route picture\npic\n\n") +
                       (calibrated ? "410000N0700000W, 0, 0\n400000N0690000W, 1000, 800\n"
                                   : "0000000N0000000E, 0, 0\n0000000N0000000E, 0, 0\n") +
                       "last line\n");
        Viewer::Options o;
        o.mapdir = maps.path();
        o.general = {"units=metric", "ddd=2", "toolbar=off"};
        o.sections = "[Maps]\r\ncurrent=pic.des\r\n" + sections;
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        ASSERT_TRUE(wait_until([&] { return viewer->widget_window("draw_w") != 0; }));
        draw = x->geometry(viewer->widget_window("draw_w"));
        // The start-up splash lies over the map area for three seconds; a click sends it away.
        if (const XWindow s = x->find_by_instance("splash")) {
            const Rect r = x->geometry(s);
            x->click(r.x + r.width / 2, r.y + r.height / 2);
            ASSERT_TRUE(wait_until([&] { return !x->viewable(s); })) << "the splash stays";
        }
        ASSERT_GT(draw.width, 460);
        ASSERT_GT(draw.height, 320);
        ASSERT_TRUE(wait_until([&] { return pixel({12, 12}) == kSquareA; })) << "no map shown";
    }

    Rgb pixel(Point p) { return x->capture({draw.x + p.x, draw.y + p.y, 1, 1}).at(0, 0); }
    // A 2-pixel leg covers one of the pixels around a point on it.
    bool leg_at(Point p) { return x->capture({draw.x + p.x - 1, draw.y + p.y - 1, 3, 3}).count(kWhite) > 0; }
    bool wait_pixel(Point p, bool white)
    {
        return wait_until([&] { return leg_at(p) == white; });
    }

    void menu(const std::string &cascade, const std::string &item)
    {
        const XWindow c = viewer->widget_window(cascade);
        ASSERT_NE(c, 0u) << cascade;
        const Rect cr = x->geometry(c);
        x->click(cr.x + cr.width / 2, cr.y + cr.height / 2);
        XWindow w = 0;
        ASSERT_TRUE(wait_until([&] {
            w = viewer->widget_window(item, true);
            return w && x->viewable(w);
        })) << "no menu item " << item;
        const Rect r = x->geometry(w);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(w); }));
        // The menu's grabs may outlast its window by a request or two; input sent before they
        // are gone would go to the menu.
        ASSERT_TRUE(wait_until([&] { return input_free(); }));
    }

    // True when no client holds the pointer or the keyboard (tried with a grab of our own).
    bool input_free()
    {
        Display *d = x->dpy();
        const Window root = DefaultRootWindow(d);
        if (XGrabPointer(d, root, False, 0, GrabModeAsync, GrabModeAsync, 0, 0, CurrentTime) != GrabSuccess)
            return false;
        XUngrabPointer(d, CurrentTime);
        const bool keyboard = XGrabKeyboard(d, root, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        if (keyboard) XUngrabKeyboard(d, CurrentTime);
        XSync(d, False);
        return keyboard;
    }

    // Types a path into the open file dialog's selection field and presses Return.
    void choose_path(const std::string &title, const std::string &path)
    {
        const XWindow dialog = x->wait_window(title);
        ASSERT_NE(dialog, 0u) << title;
        const WidgetTree tree = x->widget_tree(dialog);
        const WidgetInfo *text = tree.find("Text");
        ASSERT_NE(text, nullptr);
        const Rect r = x->geometry(text->window);
        x->click(r.x + r.width - 5, r.y + r.height / 2);
        x->key("End");
        for (int i = 0; i < 200; ++i) x->key("BackSpace");
        x->type(path + "\n");
        ASSERT_TRUE(wait_until([&] { return !x->viewable(dialog); }));
    }

    // A dialog titled `title` whose text shows `line`, now (0 when there is none).
    XWindow find_dialog(const std::string &title, const std::string &line)
    {
        for (XWindow w : x->top_levels())
            if (x->viewable(w) && x->title(w) == title && text_in(*x, w, line)) return w;
        return 0;
    }
    // The same, waited for.
    XWindow wait_dialog(const std::string &title, const std::string &line)
    {
        XWindow found = 0;
        wait_until([&] { return (found = find_dialog(title, line)) != 0; });
        return found;
    }

    // Clicks the button labelled `label` in a dialog (buttons are gadgets: click the text).
    void click_button(XWindow dialog, const std::string &label)
    {
        // Found between two equal readings of the dialog's place: a dialog still being laid
        // out moves its buttons.
        std::optional<Rect> at;
        Rect d{};
        ASSERT_TRUE(wait_until([&] {
            d = x->geometry(dialog);
            at = text_in(*x, dialog, label);
            return at.has_value() && x->geometry(dialog) == d;
        })) << label;
        x->click(d.x + at->x - kTextMargin + at->width / 2, d.y + at->y - kTextMargin + at->height / 2);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(dialog); }));
    }

    // Button 3 clicked at view pixels, with motion first so the rubber band follows.
    void lay_out(const std::vector<Point> &points)
    {
        for (const Point &p : points) {
            x->move(draw.x + p.x - 7, draw.y + p.y - 5);
            x->move(draw.x + p.x, draw.y + p.y);
            x->click(draw.x + p.x, draw.y + p.y, 3);
        }
    }

    bool visible_with(const std::string &title)
    {
        for (XWindow w : x->top_levels())
            if (x->viewable(w) && x->title(w) == title) return true;
        return false;
    }

    std::unique_ptr<XServer> x;
    TempDir maps, dir;
    std::unique_ptr<Viewer> viewer;
    Rect draw;
};

Point mid(Point a, Point b) { return {(a.x + b.x) / 2, (a.y + b.y) / 2}; }

TEST_F(RouteWindowTest, LaidOutWithButtonThreeDraggedSavedClearedAndLoadedBack)
{
    start();
    const Point a{100, 100}, b{300, 100}, c{300, 260}, moved{400, 200};
    menu("route", "New Route...");
    lay_out({a, b, c});
    // Laid out, the route is drawn as soon as it has a second waypoint.
    EXPECT_TRUE(wait_pixel(mid(a, b), true));
    menu("route", "New Route...");   // ends route creation
    ASSERT_TRUE(wait_pixel(mid(b, c), true));
    EXPECT_FALSE(leg_at({200, 180}));

    // Button 3 pressed beside the second waypoint, released elsewhere. (One pixel off: the
    // map's conversion truncates, so a waypoint may come back a pixel left of its click.)
    x->drag(draw.x + b.x + 1, draw.y + b.y - 1, draw.x + moved.x, draw.y + moved.y, 3);
    EXPECT_TRUE(wait_pixel(mid(a, b), false)) << "the old legs stay on the map";
    EXPECT_TRUE(wait_pixel(mid(a, moved), true));
    EXPECT_TRUE(wait_pixel(mid(moved, c), true));
    // Pressed on the middle of a leg and released elsewhere: the bell, and nothing moves.
    const int bells = x->bells();
    x->drag(draw.x + mid(moved, c).x, draw.y + mid(moved, c).y, draw.x + 150, draw.y + 300, 3);
    EXPECT_TRUE(wait_until([&] { return x->bells() > bells; }));
    EXPECT_TRUE(wait_pixel(mid(moved, c), true));

    menu("route", "Save Current Route");
    const std::string path = dir.file("laid.zrou");
    choose_path("Save route file", path);
    ASSERT_TRUE(wait_until([&] { return file_exists(path); }));
    const std::string saved = read_file(path);
    EXPECT_TRUE(std::regex_search(saved, std::regex("^zarnroute 1\\.0 [A-Z][a-z]{2} [A-Z][a-z]{2} "
                                                    "[ 1-3][0-9] [0-2][0-9]:[0-5][0-9]:[0-6][0-9] "
                                                    "20[0-9]{2}\n")))
        << saved;
    const auto wps = waypoints_of(saved);
    ASSERT_EQ(wps.size(), 3u) << saved;
    const Point expect[] = {a, moved, c};
    for (int i = 0; i < 3; ++i) {
        // Within a pixel of where the button was released.
        EXPECT_NEAR(wps[i].lat, lat_of(expect[i].y), 1.5 / 800) << saved;
        EXPECT_NEAR(wps[i].lon, lon_of(expect[i].x), 1.5 / 1000) << saved;
        EXPECT_EQ(wps[i].radius, 0.0);
        EXPECT_EQ(wps[i].name + wps[i].description + wps[i].action, "");
    }
    EXPECT_NE(saved.find(",0.000000,,\n"), std::string::npos) << saved;

    // Saved, it clears without a question.
    menu("route", "Clear Current Route");
    EXPECT_TRUE(wait_pixel(mid(a, moved), false));
    EXPECT_FALSE(visible_with("Warning"));

    // Loaded back, it is drawn where it was, and saving it again keeps the header line.
    menu("route", "Select Route...");
    choose_path("Select a route file", path);
    EXPECT_TRUE(wait_pixel(mid(a, moved), true));
    EXPECT_TRUE(wait_pixel(mid(moved, c), true));
    menu("route", "Save Current Route");
    const std::string again = dir.file("again.zrou");
    choose_path("Save route file", again);
    ASSERT_TRUE(wait_until([&] { return file_exists(again); }));
    EXPECT_EQ(read_file(again), saved);
}

TEST_F(RouteWindowTest, RefusalsAndPromptsOfTheRouteMenu)
{
    start(false);
    // Nothing to execute yet.
    menu("route", "Execute Current Route");
    XWindow d = wait_dialog("Error", "You have to select a route first!");
    ASSERT_NE(d, 0u);
    click_button(d, "OK");
    // Not on an uncalibrated map.
    menu("route", "New Route...");
    d = wait_dialog("Error", "Can't route on uncalibrated maps.");
    ASSERT_NE(d, 0u);
    EXPECT_TRUE(text_in(*x, d, "Calibrate the map first."));
    click_button(d, "OK");

    // A route file that is not one, and an empty one.
    write_file(dir.file("v11.zrou"), "zarnroute 1.1 Mon Mar  3 10:00:00 2025\n,1,2,0,,\n");
    write_file(dir.file("empty.zrou"), "");
    menu("route", "Select Route...");
    choose_path("Select a route file", dir.file("v11.zrou"));
    d = wait_dialog("Error", "Not a route file, or incompatible version!");
    ASSERT_NE(d, 0u);
    click_button(d, "OK");
    menu("route", "Select Route...");
    choose_path("Select a route file", dir.file("empty.zrou"));
    d = wait_dialog("Error", "Can't read header from file!");
    ASSERT_NE(d, 0u);
    click_button(d, "OK");

    // A route without waypoints is done as soon as it is executed.
    write_file(dir.file("none.zrou"), "zarnroute 1.0 Mon Mar  3 10:00:00 2025\n");
    menu("route", "Select Route...");
    choose_path("Select a route file", dir.file("none.zrou"));
    menu("route", "Execute Current Route");
    d = wait_dialog("Warning", "You have arrived!");
    ASSERT_NE(d, 0u);
    EXPECT_FALSE(visible_with("Navigate"));
    click_button(d, "OK");
}

TEST_F(RouteWindowTest, AnUnsavedRouteIsOnlyClearedWhenTheUserSaysSo)
{
    start();
    const Point a{80, 80}, b{260, 200};
    menu("route", "New Route...");
    lay_out({a, b});
    ASSERT_TRUE(wait_pixel(mid(a, b), true));
    menu("route", "Clear Current Route");
    XWindow q = wait_dialog("Warning", "Do you want to clear it anyway?");
    ASSERT_NE(q, 0u);
    EXPECT_TRUE(text_in(*x, q, "The current route has not been saved!"));
    click_button(q, "Cancel");
    EXPECT_TRUE(wait_pixel(mid(a, b), true)) << "cancelled, the route stays";

    // New Route offers to save first; cancelling the file dialog keeps the route.
    menu("route", "New Route...");
    q = wait_dialog("Warning", "Do you want to save it now?");
    ASSERT_NE(q, 0u);
    click_button(q, "OK");
    const XWindow save = x->wait_window("Save route file");
    ASSERT_NE(save, 0u);
    click_button(save, "Cancel");
    EXPECT_TRUE(wait_pixel(mid(a, b), true));

    menu("route", "Clear Current Route");
    q = wait_dialog("Warning", "Do you want to clear it anyway?");
    ASSERT_NE(q, 0u);
    click_button(q, "OK");
    EXPECT_TRUE(wait_pixel(mid(a, b), false));
}

// Unsaved work is never dropped in silence: a save that fails keeps the route, and File,
// Exit with an unsaved route asks first; Cancel keeps the viewer open.
TEST_F(RouteWindowTest, AnUnsavedRouteSurvivesAFailedSaveAndIsAskedForAtExit)
{
    start();
    const Point a{80, 80}, b{260, 200};
    menu("route", "New Route...");
    lay_out({a, b});
    ASSERT_TRUE(wait_pixel(mid(a, b), true));
    // New Route ends the route being laid out; the next offers to save it. The save goes to
    // a directory that is not there and fails.
    menu("route", "New Route...");
    menu("route", "New Route...");
    XWindow q = wait_dialog("Warning", "Do you want to save it now?");
    ASSERT_NE(q, 0u);
    click_button(q, "OK");
    ASSERT_NO_FATAL_FAILURE(choose_path("Save route file", dir.file("no/such/dir/r.zrou")));
    const XWindow err = wait_dialog("Error", "Can't save route!");
    ASSERT_NE(err, 0u) << viewer->output();
    click_button(err, "OK");
    EXPECT_TRUE(wait_pixel(mid(a, b), true)) << "the route went with the failed save";

    x->close_window(viewer->main_window());
    q = wait_dialog("Warning", "Exit without saving it?");
    ASSERT_NE(q, 0u) << "exit asked nothing " << viewer->save_screenshot("route-exit");
    click_button(q, "Cancel");
    EXPECT_FALSE(viewer->wait_exit(milliseconds(500)).has_value()) << "the viewer ended";
    EXPECT_TRUE(wait_pixel(mid(a, b), true));
    x->close_window(viewer->main_window());
    q = wait_dialog("Warning", "Exit without saving it?");
    ASSERT_NE(q, 0u);
    click_button(q, "OK");
    const auto st = viewer->wait_exit();
    ASSERT_TRUE(st && st->exited && st->code == 0) << viewer->output();
}

TEST_F(RouteWindowTest, EditedInTheTableTheRouteFileCarriesTheEdits)
{
    start();
    const std::string path = dir.file("edit.zrou");
    write_file(path, "zarnroute 1.0 Sat Jun 14 09:05:01 2025\n"
                     "Start,40.875000,-69.900000,0.000000,Quay,\n"
                     ",40.750000,-69.650000,0.000000,,\n"
                     "End,40.625000,-69.500000,0.000000,,Moor\n");
    menu("route", "Select Route...");
    choose_path("Select a route file", path);
    ASSERT_TRUE(wait_pixel(mid({100, 100}, {350, 200}), true));
    menu("route", "Edit Current Route");
    const XWindow editor = x->wait_window("Route Editor");
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(wait_until([&] { return text_in(*x, editor, "Longitude").has_value(); }));
    const Rect e = x->geometry(editor);
    // Column centres from their labels, rows from the names of the first and third rows.
    auto centre_x = [&](const std::string &label) {
        const auto at = text_in(*x, editor, label);
        return at ? e.x + at->x - kTextMargin + at->width / 2 : -1;
    };
    const auto start_at = text_in(*x, editor, "Start"), end_at = text_in(*x, editor, "End");
    ASSERT_TRUE(start_at && end_at);
    const int row1 = e.y + start_at->y - kTextMargin + start_at->height / 2;
    const int row_h = (end_at->y - start_at->y) / 2;
    const int name_x = centre_x("Name"), lon_x = centre_x("Longitude");
    ASSERT_GT(row_h, 10);
    // The third row's distance and bearing follow the leg from the second waypoint.
    EXPECT_TRUE(text_in(*x, editor, "18.8Km"));
    auto type_over = [&](const std::string &text) {
        x->key("End");
        for (int i = 0; i < 12; ++i) x->key("BackSpace");
        x->type(text);
    };

    // The second row: a name, then Tab from the longitude lands on "Alarm Rad", skipping the
    // computed columns, where the radius is kept as typed (a tenth of a nautical mile is
    // 185.2 m). Then the description and action.
    x->click(name_x, row1 + row_h);
    x->type("Buoy number twenty-one");   // wider than the column: kept whole
    x->key("Tab");
    x->click(lon_x, row1 + row_h);
    x->key("Tab");
    type_over("0.1nm");
    x->key("Tab");
    x->type("Red can off the north end of the shoal bank");
    x->key("Tab");
    type_over("Round");
    x->key("Tab");
    // A comma in a name is refused with a message; the typed text stays in its cell to be
    // corrected, and the waypoint keeps its name.
    x->click(name_x, row1);
    type_over("A,B");
    x->key("Tab");
    const XWindow refused = wait_dialog("Error", "A route file cannot hold a comma");
    ASSERT_NE(refused, 0u);
    click_button(refused, "OK");
    EXPECT_TRUE(wait_until([&] { return text_in(*x, editor, "A,B").has_value(); })) << "the typed text went";
    x->point_into(editor);
    x->move(name_x, row1);
    type_over("Begin");
    // OK stores the cell being edited, without a Tab first.
    click_button(editor, "OK");

    menu("route", "Save Current Route");
    const std::string out = dir.file("edited.zrou");
    choose_path("Save route file", out);
    ASSERT_TRUE(wait_until([&] { return file_exists(out); }));
    EXPECT_EQ(read_file(out), "zarnroute 1.0 Sat Jun 14 09:05:01 2025\n"
                              "Begin,40.875000,-69.900000,0.000000,Quay,\n"
                              "Buoy number twenty-one,40.750000,-69.650000,185.200000,Red can off the north end of the shoal bank,Round\n"
                              "End,40.625000,-69.500000,0.000000,,Moor\n");
}

// Insert, Delete and Reverse clicked in the route editor: the rows it shows move as the
// route does, the map's legs follow, and the saved file holds the route as edited.
TEST_F(RouteWindowTest, TheEditorsInsertDeleteAndReverseChangeTheRouteAndWhatItShows)
{
    start();
    const std::string path = dir.file("rows.zrou");
    write_file(path, "zarnroute 1.0 Sat Jun 14 09:05:01 2025\n"
                     "Start,40.875000,-69.900000,0.000000,Quay,\n"
                     "Middle,40.750000,-69.650000,0.000000,,\n"
                     "End,40.625000,-69.500000,0.000000,,Moor\n");
    menu("route", "Select Route...");
    choose_path("Select a route file", path);
    const Point start_px{100, 100}, middle_px{350, 200}, end_px{500, 300};
    ASSERT_TRUE(wait_pixel(mid(middle_px, end_px), true));
    menu("route", "Edit Current Route");
    const XWindow editor = x->wait_window("Route Editor");
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(wait_until([&] { return text_in(*x, editor, "Longitude").has_value(); }));
    const Rect e = x->geometry(editor);
    const auto start_at = text_in(*x, editor, "Start"), middle_at = text_in(*x, editor, "Middle");
    const auto name_at = text_in(*x, editor, "Name");
    ASSERT_TRUE(start_at && middle_at && name_at);
    const int row_h = middle_at->y - start_at->y;
    ASSERT_GT(row_h, 10);
    const int name_x = e.x + name_at->x - kTextMargin + name_at->width / 2;
    auto row_y = [&](int row) { return e.y + start_at->y - kTextMargin + start_at->height / 2 + row * row_h; };
    // The row a name is shown in, -1 when the editor shows it nowhere.
    auto row_of = [&](const std::string &name) {
        const auto at = text_in(*x, editor, name);
        return at ? (at->y - start_at->y + row_h / 2) / row_h : -1;
    };
    // The editor's push buttons, by their labels.
    auto press = [&](const std::string &label) {
        const auto at = text_in(*x, editor, label);
        ASSERT_TRUE(at.has_value()) << label;
        x->click(e.x + at->x - kTextMargin + at->width / 2, e.y + at->y - kTextMargin + at->height / 2);
    };

    // Insert on the second row: a waypoint halfway along the first leg, before "Middle".
    x->click(name_x, row_y(1));
    press("Insert");
    EXPECT_TRUE(wait_until([&] { return row_of("Middle") == 2 && row_of("End") == 3; }))
        << row_of("Middle") << " " << row_of("End");
    EXPECT_EQ(row_of("Start"), 0);
    // Delete on the last row: the end goes from the table.
    x->click(name_x, row_y(3));
    press("Delete");
    EXPECT_TRUE(wait_until([&] { return row_of("End") == -1; }));
    EXPECT_EQ(row_of("Middle"), 2);
    // Reverse: the route sailed back.
    press("Reverse");
    EXPECT_TRUE(wait_until([&] { return row_of("Middle") == 0 && row_of("Start") == 2; }))
        << row_of("Middle") << " " << row_of("Start");
    press("OK");
    ASSERT_TRUE(wait_until([&] { return !x->viewable(editor); }));
    // On the map the last leg went with the end; the first one stays, through the new point.
    EXPECT_TRUE(wait_pixel(mid(middle_px, end_px), false));
    EXPECT_TRUE(leg_at(mid(start_px, middle_px)));

    menu("route", "Save Current Route");
    const std::string out = dir.file("rows-edited.zrou");
    choose_path("Save route file", out);
    ASSERT_TRUE(wait_until([&] { return file_exists(out); }));
    const std::vector<FileWaypoint> wps = waypoints_of(read_file(out));
    ASSERT_EQ(wps.size(), 3u);
    EXPECT_EQ(wps[0].name, "Middle");
    EXPECT_EQ(wps[2].name, "Start");
    EXPECT_EQ(wps[2].description, "Quay");
    EXPECT_EQ(wps[1].name, "");
    // Halfway along the geodesic from Start to Middle, with the Preferences' radius (kept as
    // none of its own).
    const GeodesicLeg leg = GeodesicInverse(40.875, -69.9, 40.75, -69.65);
    const GeodesicPoint half = GeodesicDirect(40.875, -69.9, leg.course, leg.metres / 2);
    EXPECT_NEAR(wps[1].lat, half.latitude, 2e-6);
    EXPECT_NEAR(wps[1].lon, half.longitude, 2e-6);
    EXPECT_EQ(wps[1].radius, 0);
}

// A position `metres` from (lat, lon) along `course`, as the GPS server will send it (six
// decimals).
GeodesicPoint offset(double lat, double lon, double course, double metres)
{
    GeodesicPoint p = GeodesicDirect(lat, lon, course, metres);
    p.latitude = std::round(p.latitude * 1e6) / 1e6;
    p.longitude = std::round(p.longitude * 1e6) / 1e6;
    return p;
}

TEST_F(RouteWindowTest, NavigationAlertsWithinTheWaypointsRadiusAndArrives)
{
    const char *big = "-*-lucida-medium-r-normal-*-*-240-*-*-*-*-iso8859-*";
    // The first waypoint (its own alarm radius 150 m), a spot 151 m north of it, two spots
    // 149 m from it a little east of north (a fix that moves a little, as a receiver's does;
    // still short of the line through the waypoint square to the leg), and a second waypoint
    // 100 m from those, whose radius is the Preferences' 150 m.
    const double lat1 = 40.8, lon1 = -69.8;
    const GeodesicPoint north = offset(lat1, lon1, 0.0, 151.0);
    const GeodesicPoint east_a = offset(lat1, lon1, 10.0, 149.0);
    const GeodesicPoint east_b = offset(lat1, lon1, 10.3, 149.0);
    const GeodesicPoint second = offset(east_a.latitude, east_a.longitude, 45.0, 100.0);
    ASSERT_NEAR(GeodesicInverse(north.latitude, north.longitude, lat1, lon1).metres, 151.0, 0.3);
    ASSERT_NEAR(GeodesicInverse(east_a.latitude, east_a.longitude, lat1, lon1).metres, 149.0, 0.3);
    ASSERT_NEAR(GeodesicInverse(east_b.latitude, east_b.longitude, lat1, lon1).metres, 149.0, 0.3);
    ASSERT_LT(GeodesicInverse(east_b.latitude, east_b.longitude, second.latitude, second.longitude).metres, 140.0);

    // The replayed track: 15 s at 151 m, then the two spots at 149 m in turn.
    std::string log = "zarnlog 1.0 Thu Dec 17 10:00:00 2026\n";
    char line[160];
    for (int t = 0; t < 615; ++t) {
        const GeodesicPoint p = t < 15 ? north : t % 2 ? east_a : east_b;
        std::snprintf(line, sizeof line, "1 %f %f 0.5 61 12/17/2026 10:%02d:%02d\n", p.latitude,
                      p.longitude, t / 60, t % 60);
        log += line;
    }
    write_file(dir.file("walk.zlog"), log + "end Thu Dec 17 10:30:00 2026\n");

    // Held until the server binds it, so no other test's program can take it meanwhile.
    ReservedPort reserved;
    const int port = reserved.port();
    start(true, "[Servers]\r\nserver1=127.0.0.1:" + std::to_string(port) +
                    "\r\n[Routes]\r\nproximity=150\r\nunits=0\r\n");
    char route[256];
    std::snprintf(route, sizeof route, "zarnroute 1.0 Sat Jun 14 09:05:01 2025\n"
                  "Gate,%f,%f,150.000000,,\n,%f,%f,0.000000,,\n", lat1, lon1, second.latitude,
                  second.longitude);
    write_file(dir.file("walk.zrou"), route);
    menu("route", "Select Route...");
    choose_path("Select a route file", dir.file("walk.zrou"));
    menu("route", "Execute Current Route");
    const XWindow nav = x->wait_window("Navigate");
    ASSERT_NE(nav, 0u);
    EXPECT_EQ(x->geometry(nav).width, 340);
    EXPECT_EQ(x->geometry(nav).height, 270);
    EXPECT_TRUE(wait_until([&] { return text_in(*x, nav, "Route Status").has_value(); }));
    EXPECT_TRUE(text_in(*x, nav, "----", big));
    EXPECT_TRUE(text_in(*x, nav, " 1", big));

    // The server starts its replay as it starts: it comes up only now, and tracking follows.
    Process server({ZARN_GPSSERVER_BIN, "--listen", "127.0.0.1", "--port", std::to_string(port),
                    "--replay", dir.file("walk.zlog")},
                   {}, dir.path(), dir.file("server.log"));
    ASSERT_TRUE(WaitForPort(port, 10.0)) << server.output();
    menu("gps", "Start Tracking");

    // At 151 m: the readings show the course south to the waypoint and its name, and no alert.
    // (The alert would be managed in the same update, before the readings are redrawn.)
    ASSERT_TRUE(wait_until([&] { return text_in(*x, nav, " 180\xB0", big) && text_in(*x, nav, "Gate", big); }))
        << viewer->save_screenshot("nav-151");
    EXPECT_TRUE(text_in(*x, nav, "0.15", big));
    EXPECT_EQ(find_dialog("Warning", "Aproaching waypoint"), 0u) << "an alert at 151 m";

    // At 149 m: the alert for waypoint 1, and the bell on every beat until OK.
    XWindow alert = wait_dialog("Warning", "Aproaching waypoint #1");
    ASSERT_NE(alert, 0u) << viewer->save_screenshot("nav-149");
    const int rung = x->bells();
    EXPECT_TRUE(wait_until([&] { return x->bells() >= rung + 2; })) << x->bells() - rung;
    click_button(alert, "OK");

    // The second waypoint is within 150 m too: its alert follows at the next beat.
    alert = wait_dialog("Warning", "Aproaching waypoint #2");
    ASSERT_NE(alert, 0u) << viewer->save_screenshot("nav-second");
    click_button(alert, "OK");

    // After the last one: the Navigate dialog goes and the arrival is announced.
    const XWindow arrived = wait_dialog("Warning", "You have arrived!");
    ASSERT_NE(arrived, 0u) << viewer->save_screenshot("nav-arrived");
    EXPECT_FALSE(x->viewable(nav));
    click_button(arrived, "OK");
    // Navigation is over: no bell within the next beats.
    const int after = x->bells();
    wait_until([] { return false; }, milliseconds(2500));
    EXPECT_EQ(x->bells(), after);
}

}  // namespace

// Select Route... while a route is being made: an empty one is let go without a prompt; one
// with waypoints is offered for saving, and Cancel leaves it being made.
TEST_F(RouteWindowTest, SelectingARouteWhileMakingOneAsksOnlyForWaypointsAndCancelKeepsMaking)
{
    start();
    menu("route", "New Route...");
    menu("route", "Select Route...");
    const XWindow files = x->wait_window("Select a route file");
    ASSERT_NE(files, 0u) << "no file dialog";
    EXPECT_EQ(find_dialog("Warning", "Do you want to save it now?"), 0u) << "a prompt for an empty route";
    click_button(files, "Cancel");
    ASSERT_TRUE(wait_until([&] { return !x->viewable(files); }));

    const Point a{80, 80}, b{260, 200}, c{300, 80};
    menu("route", "New Route...");
    lay_out({a, b});
    ASSERT_TRUE(wait_pixel(mid(a, b), true));
    menu("route", "Select Route...");
    const XWindow q = wait_dialog("Warning", "Do you want to save it now?");
    ASSERT_NE(q, 0u);
    click_button(q, "Cancel");
    // Still making the route: the next click adds a waypoint to it.
    lay_out({c});
    EXPECT_TRUE(wait_pixel(mid(b, c), true)) << "creation mode ended with the Cancel";
}

// Opening the route editor leaves the viewer's output clean: no toolkit warning.
TEST_F(RouteWindowTest, TheRouteEditorOpensWithoutAToolkitWarning)
{
    start();
    menu("route", "New Route...");
    lay_out({{80, 80}, {260, 200}});
    menu("route", "New Route...");   // ends route creation
    menu("route", "Edit Current Route");
    const XWindow editor = x->wait_window("Route Editor");
    ASSERT_NE(editor, 0u);
    ASSERT_TRUE(wait_until([&] { return text_in(*x, editor, "Longitude").has_value(); }));
    viewer->widgets(true);   // everything the opening wrote has been written once it answers
    EXPECT_EQ(viewer->output().find("Warning"), std::string::npos) << viewer->output();
}

// Navigate shows the active waypoint's name whole, not cut at both ends (")FF50" for "OFF500").
TEST_F(RouteWindowTest, NavigateShowsTheWaypointsNameWhole)
{
    const char *big = "-*-lucida-medium-r-normal-*-*-240-*-*-*-*-iso8859-*";
    std::string log = "zarnlog 1.0 Thu Dec 17 10:00:00 2026\n";
    for (int t = 0; t < 120; ++t) {
        char line[160];
        std::snprintf(line, sizeof line, "1 40.790000 -69.800000 0.5 61 12/17/2026 10:%02d:%02d\n", t / 60, t % 60);
        log += line;
    }
    write_file(dir.file("still.zlog"), log + "end Thu Dec 17 10:30:00 2026\n");
    ReservedPort reserved;
    const int port = reserved.port();
    start(true, "[Servers]\r\nserver1=127.0.0.1:" + std::to_string(port) + "\r\n");
    write_file(dir.file("off.zrou"), "zarnroute 1.0 Sat Jun 14 09:05:01 2025\n"
                                     "OFF500,40.800000,-69.800000,0.000000,,\n,40.810000,-69.790000,0.000000,,\n");
    menu("route", "Select Route...");
    choose_path("Select a route file", dir.file("off.zrou"));
    menu("route", "Execute Current Route");
    const XWindow nav = x->wait_window("Navigate");
    ASSERT_NE(nav, 0u);
    Process server({ZARN_GPSSERVER_BIN, "--listen", "127.0.0.1", "--port", std::to_string(port),
                    "--replay", dir.file("still.zlog")},
                   {}, dir.path(), dir.file("server.log"));
    ASSERT_TRUE(WaitForPort(port, 10.0)) << server.output();
    menu("gps", "Start Tracking");
    // Too long for the large font in its row, it is written in the label's own font, whole.
    EXPECT_TRUE(wait_until([&] { return text_in(*x, nav, "OFF500", big) || text_in(*x, nav, "OFF500"); }))
        << viewer->save_screenshot("nav-name");
}
