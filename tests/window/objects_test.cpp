// Map objects in the real viewer: a line drawn and a stamp placed on a real chart, both seen
// again after a restart; the stamps palette's pages and selection; the object file kept
// when it could not be read.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

using namespace zarn::test;

namespace {

const char kChart[] = "12205_1.KAP";
const Rgb kRed{255, 0, 0};

struct Point {
    int x, y;
};

// Brightness difference of the top and bottom edge bands of a button: positive when raised
// (light top shadow), negative when sunken.
int edge_relief(const Image &b)
{
    long top = 0, bottom = 0;
    for (int y = 0; y < 4; ++y)
        for (int x = 8; x < b.width() - 8; ++x) {
            const Rgb t = b.at(x, y), u = b.at(x, b.height() - 1 - y);
            top += t.r + t.g + t.b;
            bottom += u.r + u.g + u.b;
        }
    return static_cast<int>(top - bottom);
}

// The inside of a palette button: the stamp image without shadows.
Image button_face(const Image &b) { return b.crop({8, 8, b.width() - 16, b.height() - 16}); }

class ObjectsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        chart = data_path(std::string("charts/12205/") + kChart);
        if (chart.empty()) GTEST_SKIP() << "real chart not found: " << kChart;
        x = std::make_unique<XServer>();
        write_file(maps.file("map.db"), "");
        std::filesystem::create_symlink(chart, maps.file(kChart));
    }

    // Starts the viewer on the chart (named in lower case, as the map history keeps it) and
    // waits until the chart fills the map area.
    void start()
    {
        viewer.reset();
        Viewer::Options o;
        o.mapdir = maps.path();
        o.sections = "[Maps]\r\ncurrent=12205_1.kap\r\n[Layout]\r\nmain=700x560+0+0\r\n";
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        ASSERT_TRUE(wait_until([&] {
            return x->title(viewer->main_window()) != "Kelvor Map Viewer - [none]";
        })) << viewer->output();
        ASSERT_TRUE(wait_until([&] { return viewer->widget_window("draw_w") != 0; }));
        draw = viewer->widget_window("draw_w");
        if (const XWindow s = x->find_by_instance("splash")) {
            const Rect r = x->geometry(s);
            x->click(r.x + r.width / 2, r.y + r.height / 2);
            ASSERT_TRUE(wait_until([&] { return !x->viewable(s); })) << "the splash stays";
        }
        tools = viewer->toolbar_buttons();
        ASSERT_EQ(tools.size(), 12u);
        park();
        // The chart is drawn once the map area holds no background colour and stands still.
        Image last;
        ASSERT_TRUE(wait_until([&] {
            Image now = view();
            const bool done = now == last && now.count(Rgb::hex(0xD6E3FF)) == 0;
            last = std::move(now);
            return done;
        }, kWaitTimeout, milliseconds(200))) << viewer->save_screenshot("objects-start");
    }

    Rect area() { return x->geometry(draw); }
    Image view() { return x->capture(area()); }
    // Leaves the pointer outside the main window, where no tool help covers the map.
    void park() { x->move(1015, 760); }
    void press(XWindow w)
    {
        const Rect r = x->geometry(w);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
    }
    void click_map(Point p, int button = 1) { x->click(area().x + p.x, area().y + p.y, button); }

    // Along the segment a-b, within 3 pixels of its middle line, the stippled stroke paints
    // red every pixel whose x + y is even and leaves the others as they were.
    std::string stroke_mismatch(const Image &shot, const Image &before, Point a, Point b)
    {
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        for (double t = 8; t < len - 8; t += 4) {
            const int cx = a.x + static_cast<int>(std::lround((b.x - a.x) * t / len));
            const int cy = a.y + static_cast<int>(std::lround((b.y - a.y) * t / len));
            for (int dy = -3; dy <= 3; ++dy)
                for (int dx = -3; dx <= 3; ++dx) {
                    const int px = cx + dx, py = cy + dy;
                    const Rgb want = (px + py) % 2 == 0 ? kRed : before.at(px, py);
                    if (shot.at(px, py) != want)
                    {
                        std::ostringstream why;
                        why << "pixel " << px << "," << py << " is " << shot.at(px, py)
                            << ", not " << want << "; ";
                        return why.str();
                    }
                }
        }
        return {};
    }

    // The palette's window and its twelve stamp buttons.
    void open_palette()
    {
        press(tools[4]);
        palette = x->wait_by_instance("stamps");
        ASSERT_NE(palette, 0u) << viewer->output();
        pict.clear();
        ASSERT_TRUE(wait_until([&] {
            pict.clear();
            for (const WidgetInfo *w : x->widget_tree(palette).find_all("pict"))
                pict.push_back(w->window);
            return pict.size() == 12u;
        }));
        abl = x->widget_tree(palette).find("abl")->window;
        abr = x->widget_tree(palette).find("abr")->window;
        park();
    }

    void menu_item(const std::string &cascade, const std::string &item)
    {
        const XWindow c = viewer->widget_window(cascade);
        ASSERT_NE(c, 0u) << cascade;
        press(c);
        XWindow w = 0;
        ASSERT_TRUE(wait_until([&] {
            w = viewer->widget_window(item, true);
            return w && x->viewable(w);
        })) << "no menu item " << item;
        press(w);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(w); }));
        park();
    }

    // Imports the only marker file of the viewer's home through File, Import Markers.
    void import_markers()
    {
        ASSERT_NO_FATAL_FAILURE(menu_item("file", "Import Markers"));
        const XWindow dialog = x->wait_window("Select a marker file");
        ASSERT_NE(dialog, 0u);
        const WidgetInfo *list = x->widget_tree(dialog).find("ItemsList");
        ASSERT_NE(list, nullptr);
        const Rect r = x->geometry(list->window);
        x->click(r.x + 20, r.y + 8);
        x->click(r.x + 20, r.y + 8);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(dialog); }));
        park();
    }

    // The view equals `want` everywhere but inside the given cells.
    std::string differs_outside(const Image &shot, const Image &want, const std::vector<Rect> &cells)
    {
        for (int py = 0; py < shot.height(); ++py)
            for (int px = 0; px < shot.width(); ++px) {
                bool inside = false;
                for (const Rect &c : cells) inside = inside || c.contains(px, py);
                if (!inside && shot.at(px, py) != want.at(px, py))
                    return "pixel " + std::to_string(px) + "," + std::to_string(py);
            }
        return {};
    }

    std::string chart;
    TempDir maps;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Viewer> viewer;
    XWindow draw = 0, palette = 0, abl = 0, abr = 0;
    std::vector<XWindow> tools, pict;   // tools[3] "Draw", tools[4] "Stamp"
};

TEST_F(ObjectsTest, LineDrawnOnAChartIsSavedAtExitAndShownAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Image before = view();
    const Point p1{100, 100}, p2{250, 160}, p3{400, 120};

    press(tools[3]);
    for (Point p : {p1, p2, p3}) click_map(p, p.x == p2.x ? 3 : 1);  // any button adds a point
    // The rubber band follows the pointer from the last point; ending the line takes it away.
    x->move(area().x + 420, area().y + 300);
    const Rect band_probe{408, 208, 5, 5};
    ASSERT_TRUE(wait_until([&] { return view().crop(band_probe) != before.crop(band_probe); }))
        << "no rubber band from the last point";
    press(tools[3]);
    park();
    std::string why;
    ASSERT_TRUE(wait_until([&] {
        const Image shot = view();
        why = stroke_mismatch(shot, before, p1, p2) + stroke_mismatch(shot, before, p2, p3);
        return why.empty() && shot.crop({405, 200, 20, 20}) == before.crop({405, 200, 20, 20});
    })) << why << viewer->save_screenshot("objects-line");

    auto st = viewer->close();
    ASSERT_TRUE(st && st->exited && st->code == 0) << viewer->output();
    // Three points, written from the last to the first: P3 lies east of P1 and south of it.
    const std::string file = read_file(maps.file("zarn.obj"));
    std::smatch m;
    ASSERT_TRUE(std::regex_match(file, m, std::regex("zarn\\.obj 1\ncomplex 3\n"
                                                     "\t(\\d{6})N(\\d{7})W\n"
                                                     "\t\\d{6}N\\d{7}W\n"
                                                     "\t(\\d{6})N(\\d{7})W\n")))
        << file;
    EXPECT_LT(std::stol(m[1]), std::stol(m[3])) << "first written point is not the southern P3";
    EXPECT_LT(std::stol(m[2]), std::stol(m[4])) << "first written point is not the eastern P3";

    // The next start shows the same line (the file keeps hundredths of a minute, within a
    // pixel here, so only the stroke's middle is compared).
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_TRUE(wait_until([&] {
        const Image shot = view();
        why = stroke_mismatch(shot, before, p1, p2) + stroke_mismatch(shot, before, p2, p3);
        return why.empty();
    })) << why << viewer->save_screenshot("objects-line-restart");
    EXPECT_EQ(read_file(maps.file("zarn.obj")), file);
}

TEST_F(ObjectsTest, StampPlacedFromThePaletteIsSavedAndShownAfterARestart)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(open_palette());
    const Rect pal = x->geometry(palette);
    const Rect a = area();
    // A spot of the map clear of the palette, and the pixels a stamp there covers.
    const Point s{60, a.height - 60};
    ASSERT_FALSE(pal.contains(a.x + s.x, a.y + s.y)) << pal;
    const Rect cell{s.x - 7, s.y - 7, 16, 16};

    // Open but with nothing selected, a click pans as ever.
    Image before = view();
    const Point pan{a.width - 40, a.height - 40};
    click_map(pan);
    ASSERT_TRUE(wait_until([&] { return view() != before; })) << "no pan";
    park();
    ASSERT_TRUE(wait_until([&] {
        Image now = view();
        const bool still = now == before;
        before = std::move(now);
        return still;
    }, kWaitTimeout, milliseconds(200)));

    press(pict[5]);
    click_map(s);
    park();
    Image stamp;
    ASSERT_TRUE(wait_until([&] { return (stamp = view().crop(cell)) != before.crop(cell); }))
        << viewer->save_screenshot("objects-stamp");
    // Outside its 16 x 16 square nothing changed.
    const Image after = view();
    for (int py = 0; py < a.height; ++py)
        for (int px = 0; px < a.width; ++px)
            if (!cell.contains(px, py) && !pal.contains(a.x + px, a.y + py)) {
                ASSERT_EQ(after.at(px, py), before.at(px, py)) << px << "," << py;
            }

    // A drag of more than 3 pixels both ways zooms into its rectangle and places nothing.
    x->drag(a.x + 200, a.y + 380, a.x + 260, a.y + 420);
    park();
    ASSERT_TRUE(wait_until([&] { return view().crop(cell) != stamp; })) << "no zoom";
    // Closing the palette ends the selection: the next click pans and places nothing.
    press(tools[4]);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(palette); }));
    before = view();
    click_map({a.width / 2 + 30, a.height / 2 + 30});
    park();
    ASSERT_TRUE(wait_until([&] { return view() != before; }))
        << "no pan" << viewer->save_screenshot("objects-stamp-pan");

    auto st = viewer->close();
    ASSERT_TRUE(st && st->exited && st->code == 0) << viewer->output();
    const std::string file = read_file(maps.file("zarn.obj"));
    EXPECT_TRUE(std::regex_match(file, std::regex("zarn\\.obj 1\npixmap  5\n\t\\d{6}N\\d{7}W\n")))
        << file;

    // After a restart and the same pan the stamp is where it was put (within the pixel the
    // file's precision allows).
    ASSERT_NO_FATAL_FAILURE(start());
    const Image corner = view();
    click_map(pan);
    park();
    ASSERT_TRUE(wait_until([&] { return view() != corner; })) << "no pan";
    Image again;
    ASSERT_TRUE(wait_until([&] {
        Image now = view();
        const bool still = now == again;
        again = std::move(now);
        return still;
    }, kWaitTimeout, milliseconds(200)));
    // The stamp's own pixels (those it changed) are compared, so the map under its
    // transparent parts may differ with the shift.
    const Image under = before.crop(cell);
    bool found = false;
    for (int dy = -2; dy <= 2 && !found; ++dy)
        for (int dx = -2; dx <= 2 && !found; ++dx) {
            const Image there = again.crop({cell.x + dx, cell.y + dy, 16, 16});
            found = true;
            for (int py = 0; py < 16 && found; ++py)
                for (int px = 0; px < 16 && found; ++px)
                    if (stamp.at(px, py) != under.at(px, py))
                        found = there.at(px, py) == stamp.at(px, py);
        }
    EXPECT_TRUE(found) << viewer->save_screenshot("objects-stamp-restart");
}

TEST_F(ObjectsTest, PalettePagesByThreeAndKeepsTheSelectionSunken)
{
    ASSERT_NO_FATAL_FAILURE(start());
    ASSERT_NO_FATAL_FAILURE(open_palette());
    std::vector<Image> first;
    for (XWindow b : pict) first.push_back(x->capture(b));

    press(pict[4]);
    ASSERT_TRUE(wait_until([&] { return edge_relief(x->capture(pict[4])) < 0; }));
    for (int i : {0, 3, 5}) EXPECT_GT(edge_relief(x->capture(pict[i])), 0) << i;

    // Right: stamp 3 moves to the first button, and the selected stamp 4 is sunken there too.
    press(abr);
    ASSERT_TRUE(wait_until([&] {
        return button_face(x->capture(pict[0])) == button_face(first[3]) &&
               edge_relief(x->capture(pict[1])) < 0;
    }));
    // Right again: stamps 6 to 15; the last two buttons have no stamp and go. A third time
    // stays on that page.
    for (int n = 0; n < 2; ++n) {
        press(abr);
        ASSERT_TRUE(wait_until([&] {
            return button_face(x->capture(pict[0])) == button_face(first[6]) &&
                   !x->viewable(pict[10]) && !x->viewable(pict[11]) && x->viewable(pict[9]);
        })) << n;
    }
    // Back to the first page: stamp 4 still sunken, its neighbours raised.
    press(abl);
    press(abl);
    press(abl);
    // The neighbour is waited for too: its redraw may come after stamp 4's.
    EXPECT_TRUE(wait_until([&] {
        return button_face(x->capture(pict[0])) == button_face(first[0]) &&
               x->viewable(pict[11]) && edge_relief(x->capture(pict[4])) < 0 &&
               edge_relief(x->capture(pict[1])) > 0;
    }));
}

// A compact western longitude moved east by `minutes` whole minutes.
std::string east_by(const std::string &lon, int minutes)
{
    const int v = std::stoi(lon);
    int hundredths = (v / 10000) * 6000 + (v / 100 % 100) * 100 + v % 100 - minutes * 100;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%03d%02d%02d", hundredths / 6000, hundredths / 100 % 60,
                  hundredths % 100);
    return buf;
}

TEST_F(ObjectsTest, ImportedObjectsAreNeverSavedAndTheClearsAndDiscardRemoveWhatTheySay)
{
    ASSERT_NO_FATAL_FAILURE(start());
    const Image before = view();
    const Point sa{120, 380};
    // The stamp's 16 x 16 square, and a pixel more around it: the position the click becomes
    // may come back to the neighbouring pixel.
    const Rect cell_a{sa.x - 8, sa.y - 8, 18, 18};

    // A stamp placed and saved with the toolbar's Save.
    ASSERT_NO_FATAL_FAILURE(open_palette());
    press(pict[5]);
    click_map(sa);
    park();
    press(tools[4]);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(palette); }));
    press(tools[1]);
    park();
    std::smatch m;
    std::string saved;
    ASSERT_TRUE(wait_until([&] {
        saved = file_exists(maps.file("zarn.obj")) ? read_file(maps.file("zarn.obj")) : "";
        return std::regex_match(saved, m, std::regex("zarn\\.obj 1\npixmap  5\n\t(\\d{6}N)(\\d{7})W\n"));
    })) << saved;
    const Image with_a = view();
    ASSERT_EQ(differs_outside(with_a, before, {cell_a}), "");

    // A marker file with stamp 9 two minutes east of it, imported twice: shown at once, and
    // never written by Save.
    const std::string marker = "zarn.obj 1\npixmap  9\n\t" + m[1].str() + east_by(m[2], 2) + "W\n";
    write_file(viewer->home() + "/west.zmar", marker);
    ASSERT_NO_FATAL_FAILURE(import_markers());
    ASSERT_TRUE(wait_until([&] { return !differs_outside(view(), with_a, {}).empty(); }))
        << "the imported stamp does not show";
    const Image with_marker = view();
    ASSERT_NO_FATAL_FAILURE(import_markers());
    std::filesystem::remove(maps.file("zarn.obj"));
    press(tools[1]);
    park();
    ASSERT_TRUE(wait_until([&] { return file_exists(maps.file("zarn.obj")); }));
    EXPECT_EQ(read_file(maps.file("zarn.obj")), saved);

    // An unsaved line, then Discard Changes once the line has reached the file: the line and
    // the imported stamps go, the saved stamp comes back, and the file holds no line again.
    // A stamp another viewer added to the file meanwhile (ten degrees east, off the view)
    // stays.
    press(tools[3]);
    click_map({300, 100});
    click_map({500, 150});
    press(tools[3]);
    park();
    ASSERT_TRUE(wait_until([&] { return view().at(400, 126) == kRed; }));
    std::string on_disk;
    ASSERT_TRUE(wait_until([&] {
        on_disk = read_file(maps.file("zarn.obj"));
        return on_disk.find("complex 2\n") != std::string::npos;
    })) << on_disk;
    const std::string others = "pixmap  3\n\t" + m[1].str() + east_by(m[2], 600) + "W\n";
    write_file(maps.file("zarn.obj"), on_disk + others);
    // Read back from the file, the stamp may sit a pixel or two from where it was put.
    const Rect near_a{sa.x - 10, sa.y - 10, 22, 22};
    const auto only_a = [&](std::string &why) {
        const Image shot = view();
        why = differs_outside(shot, before, {near_a});
        return why.empty() && shot.crop(near_a) != before.crop(near_a);
    };
    ASSERT_NO_FATAL_FAILURE(menu_item("file", "Discard Changes"));
    std::string why;
    EXPECT_TRUE(wait_until([&] { return only_a(why); }))
        << why << viewer->save_screenshot("objects-discard");
    // Written before the stamp is drawn again: a kill from now on loses nothing kept.
    EXPECT_EQ(read_file(maps.file("zarn.obj")), saved + others);

    // Edit, Clear Draw Objects reaches the file too, and so does a line still being drawn;
    // Discard Changes brings back what the clear took and ends the line.
    ASSERT_NO_FATAL_FAILURE(menu_item("edit", "Clear Draw Objects"));
    ASSERT_TRUE(wait_until([&] { return read_file(maps.file("zarn.obj")) == "zarn.obj 1\n"; }))
        << read_file(maps.file("zarn.obj"));
    press(tools[3]);
    click_map({300, 100});
    click_map({500, 150});
    park();
    ASSERT_TRUE(wait_until([&] { return read_file(maps.file("zarn.obj")).find("complex 2\n") != std::string::npos; }))
        << read_file(maps.file("zarn.obj"));
    ASSERT_NO_FATAL_FAILURE(menu_item("file", "Discard Changes"));
    EXPECT_TRUE(wait_until([&] { return only_a(why); }))
        << why << viewer->save_screenshot("objects-discard-clear");
    EXPECT_TRUE(wait_until([&] { return read_file(maps.file("zarn.obj")) == saved + others; }))
        << read_file(maps.file("zarn.obj"));

    // Imported again, then Edit, Clear Imported Objects: only the saved stamp stays.
    ASSERT_NO_FATAL_FAILURE(import_markers());
    ASSERT_TRUE(wait_until([&] { return differs_outside(view(), with_marker, {near_a}).empty(); }));
    ASSERT_NO_FATAL_FAILURE(menu_item("edit", "Clear Imported Objects"));
    EXPECT_TRUE(wait_until([&] { return only_a(why); })) << why;

    // Edit, Clear Draw Objects takes the rest; the exit save then writes an empty list.
    ASSERT_NO_FATAL_FAILURE(menu_item("edit", "Clear Draw Objects"));
    EXPECT_TRUE(wait_until([&] { return (why = differs_outside(view(), before, {})).empty(); }))
        << why;
    auto st = viewer->close();
    ASSERT_TRUE(st && st->exited && st->code == 0) << viewer->output();
    EXPECT_EQ(read_file(maps.file("zarn.obj")), "zarn.obj 1\n");
}

TEST(ObjectsOnPictures, DrawingAndStampsNeedACalibratedMap)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Viewer v(x);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] {
        return x.title(v.main_window()) == std::string("Kelvor Map Viewer - [") +
                                               Viewer::kWorldTitle + "]";
    }));
    std::vector<XWindow> tools;
    // The main toolbar's buttons (the help window's toolbar names its buttons "tool" too).
    for (const WidgetInfo *w : v.widgets(true).find_all("tool"))
        if (w->path.find(".main_w.work_area.toolbar.") != std::string::npos) tools.push_back(w->window);
    ASSERT_EQ(tools.size(), 12u);
    const auto press = [&](XWindow w) {
        const Rect r = x.geometry(w);
        x.click(r.x + r.width / 2, r.y + r.height / 2);
    };
    const XWindow draw = v.widget_window("draw_w");
    const Rect area = x.geometry(draw);
    if (const XWindow splash = x.find_by_instance("splash")) {
        press(splash);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(splash); }));
    }

    // A selected stamp has no position to take on a picture without geo-referencing: the
    // click rings the bell and changes nothing on the map.
    press(tools[4]);
    const XWindow palette = x.wait_by_instance("stamps");
    ASSERT_NE(palette, 0u);
    const WidgetInfo *first = nullptr;
    ASSERT_TRUE(wait_until([&] { return (first = x.widget_tree(palette).find("pict")) != nullptr; }));
    press(first->window);
    x.move(1015, 760);
    // The map area left of the palette, once the button shows its new shadow.
    const Rect pal = x.geometry(palette);
    ASSERT_GT(pal.x, area.x + 40);
    const Rect left{area.x, area.y, pal.x - area.x, area.height};
    ASSERT_TRUE(wait_until([&] { return edge_relief(x.capture(first->window)) < 0; }));
    const Image before = x.capture(left);
    const int bells = x.bells();
    x.click(area.x + 30, area.y + 30);
    x.move(1015, 760);
    EXPECT_TRUE(wait_until([&] { return x.bells() > bells; }));
    EXPECT_EQ(x.capture(left), before);
    press(tools[4]);

    const Rect r = x.geometry(tools[3]);
    x.click(r.x + r.width / 2, r.y + r.height / 2);
    const XWindow err = x.wait_window("Error");
    ASSERT_NE(err, 0u) << v.output();
    EXPECT_TRUE(wait_until([&] {
        const Image shot = x.capture(err);
        return x.find_text(shot, "Can't draw on uncalibrated maps.").has_value() &&
               x.find_text(shot, "Calibrate the map first.").has_value();
    }));
}

// The object file as the user left it, and what is there after a start and an exit.
TEST(ObjectFileKept, FileThatFailedToLoadIsNotReplacedAtExit)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    const std::string good = "zarn.obj 1\npixmap  3\n\t480703N0113100E\n";
    struct Case {
        const char *name;
        std::optional<std::string> file;   // nothing: no object file at start
        bool error_shown;
        std::string after;
    } cases[] = {
        {"newer version", std::string("zarn.obj 2\npixmap  3\n\t480703N0113100E\n"), true,
         "zarn.obj 2\npixmap  3\n\t480703N0113100E\n"},
        {"no header line", std::string("pixmap  3\n"), true, "pixmap  3\n"},
        {"readable", good, false, good},
        // Nothing drawn: nothing written ("" for no file).
        {"none yet", std::nullopt, false, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        XServer x;
        Viewer::Options o;
        o.prepare = [&](const std::string &home) {
            if (c.file) write_file(home + "/maps/zarn.obj", *c.file);
        };
        Viewer v(x, o);
        ASSERT_NE(v.wait_main_window(), 0u) << v.output();
        // The object file is read right after the first map opened, which names the window.
        ASSERT_TRUE(wait_until([&] {
            return x.title(v.main_window()) == std::string("Kelvor Map Viewer - [") +
                                                   Viewer::kWorldTitle + "]";
        })) << x.title(v.main_window());
        if (c.error_shown) {
            const XWindow err = x.wait_window("Error");
            ASSERT_NE(err, 0u) << v.output();
            EXPECT_TRUE(wait_until([&] {
                return x.find_text(x.capture(err), "Incorrect version.").has_value();
            }));
        }
        auto st = v.close();
        ASSERT_TRUE(st && st->exited && st->code == 0) << v.output();
        if (c.after.empty()) {
            EXPECT_FALSE(file_exists(v.maps_dir() + "/zarn.obj"));
        } else {
            EXPECT_EQ(read_file(v.maps_dir() + "/zarn.obj"), c.after);
        }
        if (!c.error_shown) {
            EXPECT_EQ(v.output().find("was not read"), std::string::npos);
        }
    }
}

}  // namespace
