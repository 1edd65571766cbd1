// Positions in the real viewer: the status bar read-out over uncalibrated and calibrated
// pictures (latitude/longitude, UTM, with a measurement), the Locate command with its
// cross-hair and its message for a position off the map, and the Calibrate Map dialog that
// writes the picked points into the map's description file.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sys/stat.h>
#include <sstream>
#include <string>

#include <X11/Xlib.h>   // after gtest: its macros (None, Bool) clash with gtest's names

using namespace zarn::test;

namespace {

// Test pictures are made of 4 x 4 blocks whose colour names the block, so any screen pixel
// tells which map pixel is shown there: red = block column, green = block row.
Rgb block_colour(int x, int y) { return {uint8_t(x / 4), uint8_t(y / 4), 0x80}; }

const char kCode[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

std::string code3(int i) { return {kCode[i % 64], kCode[(i / 64) % 64], kCode[i / 4096]}; }

// An XPM of w x h pixels in block colours (at most 1020 x 1020).
std::string block_xpm(int w, int h)
{
    const int bw = (w + 3) / 4, bh = (h + 3) / 4;
    std::string s = "/* XPM */\nstatic char *map[] = {\n\"" + std::to_string(w) + " " +
                    std::to_string(h) + " " + std::to_string(bw * bh) + " 3\",\n";
    char line[64];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            std::snprintf(line, sizeof line, "\"%s c #%02x%02x80\",\n", code3(by * bw + bx).c_str(),
                          bx, by);
            s += line;
        }
    for (int y = 0; y < h; ++y) {
        s += '"';
        for (int x = 0; x < w; ++x) s += code3((y / 4) * bw + x / 4);
        s += y + 1 < h ? "\",\n" : "\"\n";
    }
    return s + "};\n";
}

// The picture is 1000 x 800 pixels. Calibrated, its corners are 41 N 70 W (pixel 0, 0) and
// 40 N 69 W (pixel 1000, 800): 1000 pixels per degree of longitude, 800 per degree of
// latitude, so pixel (x, y) lies at 41 - y / 800 N, 70 - x / 1000 W.
constexpr int kMapW = 1000, kMapH = 800;
const char kCalibratedLines[] = "410000N0700000W, 0, 0\n400000N0690000W, 1000, 800\n";
const char kUncalibratedLines[] = "0000000N0000000E, 0, 0\n0000000N0000000E, 0, 0\n";

const Rgb kRed = Rgb::hex(0xff0000);

class GeoViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
        std::filesystem::create_directories(maps.file("vmap"));
        write_file(maps.file("map.db"), "");
        write_file(maps.file("pic.xpm"), block_xpm(kMapW, kMapH));
    }

    void TearDown() override
    {
        if (HasFailure() && viewer) viewer->save_screenshot(
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    // The description of the picture, with the two calibration lines given.
    void write_description(const std::string &points)
    {
        write_file(maps.file("pic.des"), "Test picture\npic\n\n" + points + "last line\n");
    }

    void start(const std::string &current, std::vector<std::string> general = {})
    {
        Viewer::Options o;
        o.mapdir = maps.path();
        o.general = std::move(general);
        o.sections = "[Maps]\r\ncurrent=" + current + "\r\n";
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        ASSERT_TRUE(wait_until([&] { return viewer->widget_window("draw_w") != 0; }));
        draw = viewer->widget_window("draw_w");
        status = viewer->widget_window("text_1");
        ASSERT_NE(status, 0u);
    }

    Rect view() { return x->geometry(draw); }
    Image shot() { return x->capture(view()); }

    // The first view pixel that does not show the picture from origin (ox, oy); "" if none.
    std::string view_mismatch(int ox, int oy, const Image &img)
    {
        for (int y = 0; y < img.height(); ++y)
            for (int xx = 0; xx < img.width(); ++xx) {
                const int mx = xx + ox, my = y + oy;
                if (mx >= kMapW || my >= kMapH) continue;
                if (!(img.at(xx, y) == block_colour(mx, my))) {
                    std::ostringstream os;
                    os << "view pixel (" << xx << ", " << y << ") is " << img.at(xx, y)
                       << ", expected " << block_colour(mx, my);
                    return os.str();
                }
            }
        return "";
    }

    // Waits until the view shows the picture from (ox, oy); the last mismatch otherwise.
    std::string wait_view(int ox, int oy)
    {
        std::string why;
        wait_until([&] {
            why = view_mismatch(ox, oy, shot());
            return why.empty();
        });
        return why;
    }

    // Waits until the status bar's position field shows `text`.
    bool wait_status(const std::string &text)
    {
        return wait_until([&] { return x->find_text(x->capture(status), text).has_value(); },
                          milliseconds(10000));
    }

    // Moves the pointer to view pixel (vx, vy), through a neighbour so that motion is seen.
    void point_at(int vx, int vy)
    {
        const Rect v = view();
        x->move(v.x + vx + 1, v.y + vy + 1);
        x->move(v.x + vx, v.y + vy);
    }

    void click_view(int vx, int vy, int button = 1)
    {
        const Rect v = view();
        x->click(v.x + vx, v.y + vy, button);
    }

    // Picks a menu item with the pointer: the cascade, then the item.
    void menu_item(const std::string &cascade, const std::string &item)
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
    }

    bool inside(XWindow w, XWindow top)
    {
        if (w == top) return true;
        for (XWindow c : x->children(top))
            if (inside(w, c)) return true;
        return false;
    }

    // The window of widget `name` inside the dialog shell `shell` (both dialogs name their
    // fields and buttons alike).
    XWindow dialog_widget(XWindow shell, const std::string &name)
    {
        XWindow found = 0;
        wait_until([&] {
            for (const WidgetInfo *w : viewer->widgets(true).find_all(name))
                if (w->window > 2 && x->viewable(w->window) && inside(w->window, shell)) {
                    found = w->window;
                    return true;
                }
            return false;
        }, milliseconds(10000));
        return found;
    }

    void click_widget(XWindow shell, const std::string &name)
    {
        const XWindow w = dialog_widget(shell, name);
        ASSERT_NE(w, 0u) << name;
        const Rect r = x->geometry(w);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
    }

    // Replaces the text of a field of the dialog, which keeps what it last held: a click
    // puts the insertion point at its end, then the old text is rubbed out.
    void type_into(XWindow shell, const std::string &field, const std::string &text)
    {
        const XWindow w = dialog_widget(shell, field);
        ASSERT_NE(w, 0u) << field;
        const Rect r = x->geometry(w);
        x->click(r.x + r.width - 4, r.y + r.height / 2);
        x->key("End");
        for (int i = 0; i < 24; ++i) x->key("BackSpace");
        x->type(text);
    }

    // The error dialog, once it shows `line`.
    XWindow wait_error(const std::string &line)
    {
        XWindow e = x->wait_window("Error", milliseconds(10000));
        if (!e) return 0;
        bool shown = wait_until([&] { return x->find_text(x->capture(e), line).has_value(); },
                                milliseconds(10000));
        return shown ? e : 0;
    }

    // Columns and rows of the view that are red from end to end: the cross-hair.
    std::vector<int> red_columns(const Image &img)
    {
        std::vector<int> cols;
        for (int c = 0; c < img.width(); ++c) {
            int n = 0;
            for (int y = 0; y < img.height(); ++y) n += img.at(c, y) == kRed;
            if (n == img.height()) cols.push_back(c);
        }
        return cols;
    }
    std::vector<int> red_rows(const Image &img)
    {
        std::vector<int> rows;
        for (int y = 0; y < img.height(); ++y) {
            int n = 0;
            for (int c = 0; c < img.width(); ++c) n += img.at(c, y) == kRed;
            if (n == img.width()) rows.push_back(y);
        }
        return rows;
    }

    std::unique_ptr<XServer> x;
    TempDir maps;
    std::unique_ptr<Viewer> viewer;
    XWindow draw = 0, status = 0;
};

}  // namespace

TEST_F(GeoViewTest, UncalibratedPictureShowsTheMapPixelUnderThePointer)
{
    write_description(kUncalibratedLines);
    start("pic.des");
    ASSERT_EQ(wait_view(0, 0), "");
    EXPECT_TRUE(wait_status("Uncalibrated map, x/y display only."));
    point_at(120, 45);
    EXPECT_TRUE(wait_status("x=120 y=45"));

    // After a pan the read-out counts from the new origin.
    const Rect v = view();
    click_view(500, 300);
    const int ox = 500 - v.width / 2, oy = 300 - v.height / 2;
    ASSERT_EQ(wait_view(ox, oy), "");
    point_at(120, 45);
    EXPECT_TRUE(wait_status("x=" + std::to_string(ox + 120) + " y=" + std::to_string(oy + 45)));
}

TEST_F(GeoViewTest, CalibratedPictureShowsThePositionAndTheMeasurement)
{
    write_description(kCalibratedLines);
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    // Pixel (250, 200): 40.75 N, 69.75 W.
    point_at(250, 200);
    EXPECT_TRUE(wait_status("40\xB0" "45.000'N 69\xB0" "45.000'W"));

    // Button 2 held: distance and bearing from the press point to the pointer (pixel 500 is
    // 69.5 W; a quarter degree east at 40.75 N is 21113.063 m, 13.1 miles, with an initial
    // course of 89.918 degrees on the WGS 84 geodesic, as PROJ's geod gives it).
    const Rect v = view();
    x->move(v.x + 250, v.y + 200);
    x->press(2);
    point_at(500, 200);
    EXPECT_TRUE(wait_status("40\xB0" "45.000'N 69\xB0" "30.000'W   13.1 mi  090\xB0"));
    x->release(2);
    point_at(500, 201);
    point_at(500, 200);
    // The position alone is also a prefix of the measuring text still shown until the viewer
    // has taken the release: wait for the one picture that has the position without it.
    EXPECT_TRUE(wait_until([&] {
        const Image shown = x->capture(status);
        return x->find_text(shown, "40\xB0" "45.000'N 69\xB0" "30.000'W").has_value() &&
               !x->find_text(shown, "13.1 mi").has_value();
    }, milliseconds(10000))) << "the measurement stays after button 2 is released";
}

TEST_F(GeoViewTest, UtmFormShowsGridPositionAndZone)
{
    write_description(kCalibratedLines);
    start("pic.des", {"ddd=3"});
    ASSERT_EQ(wait_view(0, 0), "");
    // 40.75 N 69.75 W: cs2cs gives 436685.853 4511275.799 in zone 19 (WGS 84).
    point_at(250, 200);
    EXPECT_TRUE(wait_status("436686E 4511276N Zone: 19 T"));
}

TEST_F(GeoViewTest, UtmFormUsesTheEllipsoidOfThePreferredDatum)
{
    write_description(kCalibratedLines);
    // Datum 61, NAD27 CONUS: the map's (WGS 84) position 40.75 N 69.75 W is shifted into the
    // datum and projected on its Clarke 1866 ellipsoid. cs2cs +proj=longlat +ellps=WGS84
    // +towgs84=0,0,0 +to +proj=utm +zone=19 +ellps=clrk66 +towgs84=-8,160,176 gives
    // 436636.322 4511066.818 (the ellipsoid alone would say 436684 4511064, 48 m off).
    start("pic.des\r\ndatum=61", {"ddd=3"});
    ASSERT_EQ(wait_view(0, 0), "");
    point_at(250, 200);
    EXPECT_TRUE(wait_status("436636E 4511067N Zone: 19 T"));
}

// The ellipsoid the preferences stored beside the datum is the one the grid is on: WGS 84's
// datum (no shift) on Clarke 1866 is, by cs2cs with +towgs84=0,0,0, 436686.168 4511299.442.
TEST_F(GeoViewTest, UtmFormUsesTheEllipsoidOfTheProfile)
{
    write_description(kCalibratedLines);
    start("pic.des\r\ndatum=100\r\nellipsoid=4", {"ddd=3"});
    ASSERT_EQ(wait_view(0, 0), "");
    point_at(250, 200);
    EXPECT_TRUE(wait_status("436686E 4511299N Zone: 19 T"));
}

// In the default form (degrees, minutes, seconds) a user types "40 30 N" and "69 30 W": the
// letter after the minutes is the hemisphere, so the view centres on 40.5 N 69.5 W (map pixel
// 500, 400) and marks it, and the read-out there shows the position as it was typed.
TEST_F(GeoViewTest, LocateInTheDefaultFormTakesTheHemisphereAfterTheMinutes)
{
    write_description(kCalibratedLines);
    start("pic.des");
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("search", "Locate by Position");
    const XWindow dlg = x->wait_window("Locate by Latitude/Longitude");
    ASSERT_NE(dlg, 0u);
    EXPECT_TRUE(wait_until([&] {
        return x->find_text(x->capture(dlg), "Enter as ddd\xB0mm'ss.s\" (0)").has_value();
    }, milliseconds(10000)));
    type_into(dlg, "t1", "40 30 N");
    type_into(dlg, "t2", "69 30 W");
    click_widget(dlg, "OK");
    const Rect v = view();
    const int ox = 500 - v.width / 2, oy = 400 - v.height / 2;
    const int cx = 500 - ox, cy = 400 - oy;
    ASSERT_TRUE(wait_until([&] {
        const Image img = shot();
        const auto cols = red_columns(img), rows = red_rows(img);
        return std::find(cols.begin(), cols.end(), cx) != cols.end() &&
               std::find(rows.begin(), rows.end(), cy) != rows.end();
    })) << "no cross-hair at " << cx << "," << cy;
    EXPECT_EQ(x->find_window("Error"), 0u);
    point_at(cx, cy);
    EXPECT_TRUE(wait_status("40\xB0" "30'00.0\"N 69\xB0" "30'00.0\"W"));
}

// A position the parser cannot read whole (a decimal comma) is refused with a word: the
// dialog stays with the text, nothing is located, and the corrected text is then taken.
TEST_F(GeoViewTest, LocateRefusesAPositionItCannotRead)
{
    write_description(kCalibratedLines);
    start("pic.des");
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("search", "Locate by Position");
    const XWindow dlg = x->wait_window("Locate by Latitude/Longitude");
    ASSERT_NE(dlg, 0u);
    type_into(dlg, "t1", "40 30 N");
    type_into(dlg, "t2", "69,30 W");
    click_widget(dlg, "OK");
    const XWindow err = wait_error("no position the viewer can read");
    ASSERT_NE(err, 0u) << "no refusal";
    EXPECT_TRUE(x->viewable(dlg)) << "the dialog went";
    EXPECT_TRUE(red_columns(shot()).empty()) << "something was located";
    const std::optional<Rect> ok = x->find_text(x->capture(err), "OK");
    ASSERT_TRUE(ok.has_value());
    const Rect eg = x->geometry(err);
    x->click(eg.x + ok->x + ok->width / 2, eg.y + ok->y + ok->height / 2);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));
    type_into(dlg, "t2", "69 30 W");
    click_widget(dlg, "OK");
    EXPECT_TRUE(wait_until([&] { return !x->viewable(dlg); }));
    EXPECT_TRUE(wait_until([&] { return !red_columns(shot()).empty(); })) << "the corrected text was not taken";
}

TEST_F(GeoViewTest, LocateFarOffThePictureCentresAtItsEdgeThenSaysSo)
{
    write_description(kCalibratedLines);
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("search", "Locate by Position");
    const XWindow dlg = x->wait_window("Locate by Latitude/Longitude");
    ASSERT_NE(dlg, 0u);
    EXPECT_TRUE(wait_until([&] {
        return x->find_text(x->capture(dlg), "Enter as ddd\xB0mm.mmm' (1)").has_value();
    }, milliseconds(10000)));
    // 30 N 50 W lies thousands of pixels south-east of the picture.
    type_into(dlg, "t1", "30 00 N");
    type_into(dlg, "t2", "50 00 W");
    click_widget(dlg, "OK");
    const XWindow err = wait_error("This position is not on");
    ASSERT_NE(err, 0u);
    EXPECT_TRUE(x->find_text(x->capture(err), "the current map!").has_value());
    EXPECT_TRUE(wait_until([&] { return !x->viewable(dlg); }, milliseconds(10000)));
    // The error dialog's button (a gadget, with no window of its own) says "OK".
    const std::optional<Rect> ok = x->find_text(x->capture(err), "OK");
    ASSERT_TRUE(ok.has_value());
    const Rect eg = x->geometry(err);
    x->click(eg.x + ok->x + ok->width / 2, eg.y + ok->y + ok->height / 2);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));
    const Rect v = view();
    EXPECT_EQ(wait_view(kMapW - v.width, kMapH - v.height), "");
    EXPECT_TRUE(red_columns(shot()).empty());
}

TEST_F(GeoViewTest, LocatedCrossHairSurvivesARepaintAndTheDialogKeepsItsEntries)
{
    write_description(kCalibratedLines);
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("search", "Locate by Position");
    XWindow dlg = x->wait_window("Locate by Latitude/Longitude");
    ASSERT_NE(dlg, 0u);
    // 40.5 N 69.5 W is map pixel (500, 400): the view centres on it.
    type_into(dlg, "t1", "40 30 N");
    type_into(dlg, "t2", "69 30 W");
    click_widget(dlg, "OK");
    const Rect v = view();
    const int ox = 500 - v.width / 2, oy = 400 - v.height / 2;
    const int cx = 500 - ox, cy = 400 - oy;
    auto cross_at_centre = [&] {
        const Image img = shot();
        const auto cols = red_columns(img), rows = red_rows(img);
        return std::find(cols.begin(), cols.end(), cx) != cols.end() &&
               std::find(rows.begin(), rows.end(), cy) != rows.end();
    };
    ASSERT_TRUE(wait_until(cross_at_centre)) << "no cross-hair at " << cx << "," << cy;
    EXPECT_TRUE(block_colour(cx + 10 + ox, cy + 10 + oy) == shot().at(cx + 10, cy + 10));
    shot().save_png(maps.file("crosshair.png"));

    // An expose of the whole view: the map comes back and the cross-hair with it.
    XClearArea(x->dpy(), draw, 0, 0, 0, 0, True);
    XSync(x->dpy(), False);
    EXPECT_TRUE(wait_until([&] {
        const Image img = shot();
        return cross_at_centre() && img.at(cx + 10, cy + 10) == block_colour(cx + 10 + ox, cy + 10 + oy);
    })) << "cross-hair gone after the repaint";

    // The dialog opens again with what was typed.
    menu_item("search", "Locate by Position");
    dlg = x->wait_window("Locate by Latitude/Longitude");
    ASSERT_NE(dlg, 0u);
    // (The field with the insertion point shows its I-beam over the last character.)
    EXPECT_TRUE(wait_until([&] {
        const Image img = x->capture(dlg);
        return x->find_text(img, "40 30").has_value() && x->find_text(img, "69 30").has_value();
    }, milliseconds(10000)));
    // Closed from the window manager: a Cancel, so the position typed into it (one far off
    // the map) is not located and the view stays where it is.
    type_into(dlg, "t1", "30 00 N");
    x->close_window(dlg);
    EXPECT_TRUE(wait_until([&] { return !x->viewable(dlg); }));
    // A read-out that follows the close: events are handled in order, so a locate would
    // have run by the time it shows.
    const Image readout = x->capture(status);
    point_at(17, 13);
    EXPECT_TRUE(wait_until([&] { return !(x->capture(status) == readout); }));
    EXPECT_EQ(x->find_window("Error"), 0u);
    EXPECT_TRUE(cross_at_centre());
}

// Two positions near the picture's top-left corner: the view cannot move toward either, so
// it stays where it is, and only the second cross-hair shows.
TEST_F(GeoViewTest, ASecondLocateWhereTheViewCannotMoveLeavesOnlyItsOwnCrossHair)
{
    write_description(kCalibratedLines);
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    struct Place {
        const char *lat, *lon;
        int x, y;   // about the map pixel, which is the view pixel at origin 0, 0
    };
    const Place places[] = {{"40 58.0 N", "69 57.0 W", 50, 26}, {"40 57.0 N", "69 55.0 W", 83, 40}};
    for (const Place &p : places) {
        menu_item("search", "Locate by Position");
        const XWindow dlg = x->wait_window("Locate by Latitude/Longitude");
        ASSERT_NE(dlg, 0u);
        type_into(dlg, "t1", p.lat);
        type_into(dlg, "t2", p.lon);
        click_widget(dlg, "OK");
        std::vector<int> cols, rows;
        EXPECT_TRUE(wait_until([&] {
            const Image img = shot();
            cols = red_columns(img);
            rows = red_rows(img);
            // The cross-hair's lines are two pixels wide.
            auto near = [](const std::vector<int> &lines, int at) {
                return !lines.empty() && std::all_of(lines.begin(), lines.end(), [&](int l) { return std::abs(l - at) <= 2; });
            };
            return near(cols, p.x) && near(rows, p.y);
        })) << "not the one cross-hair near " << p.x << "," << p.y << ": " << cols.size() << " red columns, "
            << rows.size() << " red rows";
        EXPECT_TRUE(wait_until([&] { return !x->viewable(dlg); }));
    }
    EXPECT_EQ(x->find_window("Error"), 0u);
}

// Locate's OK re-centres the view but leaves the pointer where the user put it: only a click
// in the view takes the pointer along with the map. Before, it jumped by the pan.
TEST_F(GeoViewTest, LocateRecentresWithoutMovingThePointer)
{
    write_description(kCalibratedLines);
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("search", "Locate by Position");
    const XWindow dlg = x->wait_window("Locate by Latitude/Longitude");
    ASSERT_NE(dlg, 0u);
    type_into(dlg, "t1", "40 30 N");
    type_into(dlg, "t2", "69 30 W");
    const XWindow ok = dialog_widget(dlg, "OK");
    ASSERT_NE(ok, 0u);
    const Rect r = x->geometry(ok);
    const int px = r.x + r.width / 2, py = r.y + r.height / 2;
    x->click(px, py);
    const Rect v = view();
    const int ox = 500 - v.width / 2, oy = 400 - v.height / 2;
    ASSERT_TRUE(wait_until([&] {
        return shot().at(10, 10) == block_colour(10 + ox, 10 + oy);
    })) << "the view did not re-centre";
    Window root, child;
    int rx = 0, ry = 0, wx, wy;
    unsigned mask;
    XQueryPointer(x->dpy(), DefaultRootWindow(x->dpy()), &root, &child, &rx, &ry, &wx, &wy, &mask);
    EXPECT_EQ(rx, px);
    EXPECT_EQ(ry, py);
}

TEST_F(GeoViewTest, LocateByUtmTakesZoneEastingAndNorthing)
{
    write_description(kCalibratedLines);
    start("pic.des", {"ddd=3"});
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("search", "Locate by Position");
    const XWindow dlg = x->wait_window("Locate by UTM");
    ASSERT_NE(dlg, 0u);
    EXPECT_TRUE(wait_until([&] {
        const Image img = x->capture(dlg);
        return x->find_text(img, "Enter as UTM (3)").has_value() &&
               x->find_text(img, "Easting:").has_value() &&
               x->find_text(img, "Northing:").has_value() && x->find_text(img, "Zone:").has_value();
    }, milliseconds(10000)));
    // 40.5 N 69.5 W (map pixel 500, 400): cs2cs gives 457632.986 4483374.791 in zone 19.
    type_into(dlg, "t1", "457633");
    type_into(dlg, "t2", "4483375");
    type_into(dlg, "t3", "19 T");
    click_widget(dlg, "OK");
    const Rect v = view();
    const int ox = 500 - v.width / 2, oy = 400 - v.height / 2;
    // Whole metres are a tenth of a pixel here; the truncating conversion may land on the
    // pixel before.
    auto near = [](const std::vector<int> &lines, int at) {
        for (int l : lines)
            if (l >= at - 1 && l <= at + 1) return true;
        return false;
    };
    EXPECT_TRUE(wait_until([&] {
        const Image img = shot();
        return near(red_columns(img), 500 - ox) && near(red_rows(img), 400 - oy);
    })) << "no cross-hair near " << 500 - ox << "," << 400 - oy;
}

TEST_F(GeoViewTest, CalibrationDialogWritesThePickedPointsIntoTheDescription)
{
    write_description(kUncalibratedLines);
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    // Pan first, so that the picks must add the origin.
    const Rect v = view();
    click_view(400, 300);
    const int ox = 400 - v.width / 2, oy = 300 - v.height / 2;
    ASSERT_EQ(wait_view(ox, oy), "");

    menu_item("edit", "Calibrate Map");
    const XWindow cal = x->wait_window("Calibrate Map");
    ASSERT_NE(cal, 0u);
    EXPECT_EQ(x->geometry(cal).width, 290);
    EXPECT_EQ(x->geometry(cal).height, 130);

    // Point 1 at view (40, 30).
    click_widget(cal, "t1");
    click_view(40, 30);
    XWindow entry = x->wait_window("Enter Lat/Lon for Point 1");
    ASSERT_NE(entry, 0u);
    type_into(entry, "t1", "41 15 N");
    type_into(entry, "t2", "70 30 W");
    click_widget(entry, "OK");
    ASSERT_TRUE(wait_until([&] { return !x->viewable(entry); }));

    // Another click for point 1, cancelled: the point stays as it was.
    click_view(60, 50);
    entry = x->wait_window("Enter Lat/Lon for Point 1");
    ASSERT_NE(entry, 0u);
    EXPECT_TRUE(wait_until([&] {
        // (A filled-in field has its insertion point, an I-beam, over the first character.)
        return x->find_text(x->capture(entry), "1\xB0" "15.000'N").has_value();
    }, milliseconds(10000))) << "the entry dialog shows the point's position";
    click_widget(entry, "Cancel");
    ASSERT_TRUE(wait_until([&] { return !x->viewable(entry); }));

    // The picks did not pan: the left part of the view, clear of the dialogs, is unchanged.
    EXPECT_EQ(view_mismatch(ox, oy, shot().crop({0, 0, 150, v.height})), "");

    // Selecting point 2 clears the point 1 toggle (its indicator is filled green when set).
    const XWindow t1 = dialog_widget(cal, "t1");
    ASSERT_NE(t1, 0u);
    const Rgb green = Rgb::hex(0x00ff00);
    EXPECT_GT(x->capture(t1).count(green), 0u);
    click_widget(cal, "t2");
    EXPECT_TRUE(wait_until([&] { return x->capture(t1).count(green) == 0; }));

    // Point 2 at view (520, 260), clear of the dialog over the middle of the view.
    click_view(520, 260);
    entry = x->wait_window("Enter Lat/Lon for Point 2");
    ASSERT_NE(entry, 0u);
    type_into(entry, "t1", "40 45 N");
    type_into(entry, "t2", "69 45 W");
    click_widget(entry, "OK");
    ASSERT_TRUE(wait_until([&] { return !x->viewable(entry); }));

    click_widget(cal, "OK");
    ASSERT_TRUE(wait_until([&] { return !x->viewable(cal); }));
    const std::string want = "Test picture\npic\n\n411500N0703000W, " + std::to_string(40 + ox) + ", " +
                             std::to_string(30 + oy) + "\n404500N0694500W, " +
                             std::to_string(520 + ox) + ", " + std::to_string(260 + oy) +
                             "\nlast line\n";
    EXPECT_TRUE(wait_until([&] { return read_file(maps.file("pic.des")) == want; }))
        << read_file(maps.file("pic.des"));

    // The picture is calibrated now: the read-out shows positions, and clicks pan again.
    point_at(40, 30);
    EXPECT_TRUE(wait_status("41\xB0" "1"));
    EXPECT_FALSE(x->find_text(x->capture(status), "x=").has_value());
    click_view(v.width / 2 + 20, v.height / 2);
    EXPECT_EQ(wait_view(ox + 20, oy), "");
    EXPECT_EQ(x->find_window("Enter Lat/Lon for Point 1"), 0u);
}

TEST_F(GeoViewTest, ClosingTheCalibrationDialogCancelsIt)
{
    write_description(kUncalibratedLines);
    const std::string before = read_file(maps.file("pic.des"));
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("edit", "Calibrate Map");
    const XWindow cal = x->wait_window("Calibrate Map");
    ASSERT_NE(cal, 0u);
    click_widget(cal, "t1");
    click_view(40, 30);
    XWindow entry = x->wait_window("Enter Lat/Lon for Point 1");
    ASSERT_NE(entry, 0u);
    type_into(entry, "t1", "41 15 N");
    type_into(entry, "t2", "70 30 W");
    click_widget(entry, "OK");
    ASSERT_TRUE(wait_until([&] { return !x->viewable(entry); }));

    x->close_window(cal);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(cal); }));
    // Picking has stopped (a click pans) and nothing was written.
    const Rect v = view();
    click_view(v.width / 2 + 30, v.height / 2 + 20);
    EXPECT_EQ(wait_view(30, 20), "");
    EXPECT_EQ(x->find_window("Enter Lat/Lon for Point 1"), 0u);
    EXPECT_EQ(read_file(maps.file("pic.des")), before);
    point_at(10, 10);
    EXPECT_TRUE(wait_status("x=40 y=30"));
}

TEST_F(GeoViewTest, ClearingThePointToggleStopsPicking)
{
    write_description(kUncalibratedLines);
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("edit", "Calibrate Map");
    const XWindow cal = x->wait_window("Calibrate Map");
    ASSERT_NE(cal, 0u);
    click_widget(cal, "t1");
    click_widget(cal, "t1");
    // With no point toggle set a click on the map (clear of the dialog) pans.
    const Rect v = view();
    click_view(520, 260);
    std::string why;
    EXPECT_TRUE(wait_until([&] {
        why = view_mismatch(520 - v.width / 2, 260 - v.height / 2, shot().crop({0, 0, 150, v.height}));
        return why.empty();
    })) << why;
    EXPECT_EQ(x->find_window("Enter Lat/Lon for Point 1"), 0u);
    click_widget(cal, "Cancel");
    EXPECT_TRUE(wait_until([&] { return !x->viewable(cal); }));
}

TEST_F(GeoViewTest, DegeneratePointsAreRefusedAndNothingIsWritten)
{
    write_description(kUncalibratedLines);
    const std::string before = read_file(maps.file("pic.des"));
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("edit", "Calibrate Map");
    const XWindow cal = x->wait_window("Calibrate Map");
    ASSERT_NE(cal, 0u);
    // Both points on one pixel row.
    const char *texts[2][2] = {{"41 15 N", "70 30 W"}, {"40 45 N", "69 45 W"}};
    for (int i = 0; i < 2; ++i) {
        click_widget(cal, i == 0 ? "t1" : "t2");
        click_view(40 + 200 * i, 30);
        const XWindow entry =
            x->wait_window(i == 0 ? "Enter Lat/Lon for Point 1" : "Enter Lat/Lon for Point 2");
        ASSERT_NE(entry, 0u);
        type_into(entry, "t1", texts[i][0]);
        type_into(entry, "t2", texts[i][1]);
        click_widget(entry, "OK");
        ASSERT_TRUE(wait_until([&] { return !x->viewable(entry); }));
    }
    click_widget(cal, "OK");
    EXPECT_NE(wait_error("The coordinates you entered are invalid!"), 0u);
    EXPECT_EQ(read_file(maps.file("pic.des")), before);
}

// A description that cannot take the points (write-protected, as in a system-wide map
// directory) is kept, and the user is told; the calibration holds for this run.
TEST_F(GeoViewTest, ACalibrationThatCannotBeSavedIsToldAndHoldsForTheRun)
{
    write_description(kUncalibratedLines);
    ASSERT_EQ(::chmod(maps.file("pic.des").c_str(), 0444), 0);
    const std::string before = read_file(maps.file("pic.des"));
    start("pic.des", {"ddd=1"});
    ASSERT_EQ(wait_view(0, 0), "");
    menu_item("edit", "Calibrate Map");
    const XWindow cal = x->wait_window("Calibrate Map");
    ASSERT_NE(cal, 0u);
    const char *texts[2][2] = {{"41 15 N", "70 30 W"}, {"40 45 N", "69 45 W"}};
    for (int i = 0; i < 2; ++i) {
        click_widget(cal, i == 0 ? "t1" : "t2");
        click_view(40 + 480 * i, 30 + 230 * i);
        const XWindow entry =
            x->wait_window(i == 0 ? "Enter Lat/Lon for Point 1" : "Enter Lat/Lon for Point 2");
        ASSERT_NE(entry, 0u);
        type_into(entry, "t1", texts[i][0]);
        type_into(entry, "t2", texts[i][1]);
        click_widget(entry, "OK");
        ASSERT_TRUE(wait_until([&] { return !x->viewable(entry); }));
    }
    click_widget(cal, "OK");
    const XWindow err = wait_error("Can't save the calibration");
    ASSERT_NE(err, 0u) << viewer->output();
    EXPECT_TRUE(x->find_text(x->capture(err), "pic.des").has_value());
    EXPECT_EQ(read_file(maps.file("pic.des")), before);
    const std::optional<Rect> ok = x->find_text(x->capture(err), "OK");
    ASSERT_TRUE(ok.has_value());
    const Rect eg = x->geometry(err);
    x->click(eg.x + ok->x + ok->width / 2, eg.y + ok->y + ok->height / 2);
    ASSERT_TRUE(wait_until([&] { return !x->viewable(err); }));
    point_at(40, 30);
    EXPECT_TRUE(wait_status("41\xB0" "1")) << "the calibration is not in effect";
}

TEST_F(GeoViewTest, CalibratingAChartWritesNothing)
{
    // A chart has no description file: its map file is the panel itself, which must never
    // be rewritten. (A copy, so that a fault could never touch the shared data.)
    const std::string chart = data_path("charts/12205/12205_1.KAP");
    if (chart.empty()) GTEST_SKIP() << "real chart not found: charts/12205/12205_1.KAP";
    std::filesystem::copy_file(chart, maps.file("12205_1.kap"));
    std::filesystem::remove(maps.file("pic.xpm"));
    const std::string before = read_file(maps.file("12205_1.kap"));
    const auto listing = [&] {
        std::vector<std::string> names;
        for (const auto &e : std::filesystem::directory_iterator(maps.path()))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> files = listing();
    start("12205_1.kap", {"ddd=1"});
    ASSERT_TRUE(wait_until([&] { return x->title(viewer->main_window()) != "Kelvor Map Viewer - [none]"; }));

    menu_item("edit", "Calibrate Map");
    const XWindow cal = x->wait_window("Calibrate Map");
    ASSERT_NE(cal, 0u);
    const char *texts[2][2] = {{"41 15 N", "70 30 W"}, {"40 45 N", "69 45 W"}};
    for (int i = 0; i < 2; ++i) {
        click_widget(cal, i == 0 ? "t1" : "t2");
        click_view(i == 0 ? 40 : 520, i == 0 ? 30 : 260);
        const XWindow entry =
            x->wait_window(i == 0 ? "Enter Lat/Lon for Point 1" : "Enter Lat/Lon for Point 2");
        ASSERT_NE(entry, 0u);
        type_into(entry, "t1", texts[i][0]);
        type_into(entry, "t2", texts[i][1]);
        click_widget(entry, "OK");
        ASSERT_TRUE(wait_until([&] { return !x->viewable(entry); }));
    }
    click_widget(cal, "OK");
    ASSERT_TRUE(wait_until([&] { return !x->viewable(cal); }));
    // A read-out after the dialog has finished: the calibration has been handled by then.
    point_at(100, 100);
    EXPECT_TRUE(wait_status("N "));
    EXPECT_EQ(x->find_window("Error"), 0u);
    EXPECT_EQ(listing(), files);
    EXPECT_TRUE(read_file(maps.file("12205_1.kap")) == before);
}

TEST_F(GeoViewTest, VectorMapRefusesCalibration)
{
    // An empty second line makes a vector map; its data directory holds an empty index.
    write_file(maps.file("world.des"), "World\n\n\n0000000N0000000E, 0, 0\n0000000N0000000E, 0, 0\n\n");
    std::filesystem::create_directories(maps.file("vmap"));
    write_file(maps.file("vmap/index"), "");
    start("world.des");
    EXPECT_TRUE(wait_until([&] { return x->title(viewer->main_window()) == "Kelvor Map Viewer - [World]"; }))
        << x->title(viewer->main_window());
    menu_item("edit", "Calibrate Map");
    EXPECT_NE(wait_error("Vector maps do not need to be calibrated!"), 0u);
    EXPECT_EQ(x->find_window("Calibrate Map"), 0u);
}
