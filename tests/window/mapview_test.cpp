// The map view in the real viewer: panning by click with the pointer warp, the rubber bands
// and their erasure, the image-map driver (plain and compressed), resize and expose, the
// zoom commands on an image map, the file selection dialog and the map pointer shapes.
#include "raster/kap_writer.h"
#include "tests/harness/harness.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <filesystem>
#include <sstream>
#include <string>

#include <X11/Xlib.h>   // after gtest: its macros (None, Bool) clash with gtest's names
#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>

using namespace zarn::test;

namespace {

// Test pictures are made of 4 x 4 blocks whose colour names the block, so any screen pixel
// tells which map pixel is shown there: red = block column, green = block row.
Rgb block_colour(int x, int y) { return {uint8_t(x / 4), uint8_t(y / 4), 0x80}; }

const char kCode[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+-";

std::string code3(int i)
{
    return {kCode[i % 64], kCode[(i / 64) % 64], kCode[i / 4096]};
}

// An XPM of w x h pixels in block colours (at most 1024 x 1024).
std::string block_xpm(int w, int h)
{
    const int bw = (w + 3) / 4, bh = (h + 3) / 4;
    std::string s = "/* XPM */\nstatic char *map[] = {\n\"" + std::to_string(w) + " " +
                    std::to_string(h) + " " + std::to_string(bw * bh) + " 3\",\n";
    char line[64];
    for (int by = 0; by < bh; ++by)
        for (int bx = 0; bx < bw; ++bx) {
            std::snprintf(line, sizeof line, "\"%s c #%02x%02x80\",\n",
                          code3(by * bw + bx).c_str(), bx, by);
            s += line;
        }
    for (int y = 0; y < h; ++y) {
        s += '"';
        for (int x = 0; x < w; ++x) s += code3((y / 4) * bw + x / 4);
        s += y + 1 < h ? "\",\n" : "\"\n";
    }
    return s + "};\n";
}

void write_gzip(const std::string &path, const std::string &bytes)
{
    gzFile f = gzopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(gzwrite(f, bytes.data(), unsigned(bytes.size())), int(bytes.size()));
    gzclose(f);
}

// The first mismatch between a view capture and the picture shown from origin (ox, oy);
// "" when every pixel matches (pixels beyond the picture must be the map background).
std::string view_mismatch(const Image &shot, int ox, int oy, int pw, int ph)
{
    const Rgb background = Rgb::hex(0xD6E3FF);
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const int mx = x + ox, my = y + oy;
            const Rgb want = mx < pw && my < ph ? block_colour(mx, my) : background;
            if (!(shot.at(x, y) == want)) {
                std::ostringstream os;
                os << "view pixel (" << x << ", " << y << ") is " << shot.at(x, y)
                   << ", expected " << want;
                return os.str();
            }
        }
    return "";
}

struct PointerPos {
    int x = 0, y = 0;
};
PointerPos pointer_on_root(XServer &x)
{
    Window root, child;
    PointerPos p;
    int wx, wy;
    unsigned mask;
    XQueryPointer(x.dpy(), DefaultRootWindow(x.dpy()), &root, &child, &p.x, &p.y, &wx, &wy,
                  &mask);
    return p;
}

class MapViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
        std::filesystem::create_directories(maps.file("vmap"));
        write_file(maps.file("map.db"), "");
    }

    // A description file naming picture `base`.
    void add_map(const std::string &des, const std::string &base)
    {
        write_file(maps.file(des), "Test " + base + "\n" + base + "\n\n\n\n\n");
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
    }

    Rect view() { return x->geometry(draw); }

    // Picks a menu item with the pointer, as a user would: the cascade, then the item.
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

    Image shot() { return x->capture(view()); }

    // Waits until the view shows the picture from (ox, oy); the last mismatch otherwise.
    std::string wait_view(int ox, int oy, int pw, int ph)
    {
        std::string why;
        wait_until([&] {
            why = view_mismatch(shot(), ox, oy, pw, ph);
            return why.empty();
        });
        return why;
    }

    std::unique_ptr<XServer> x;
    TempDir maps;
    std::unique_ptr<Viewer> viewer;
    XWindow draw = 0;
};

TEST_F(MapViewTest, ClickCentresTheMapAndThePointerEndsOnTheViewCentre)
{
    write_file(maps.file("big.xpm"), block_xpm(1000, 800));
    add_map("big.des", "big");
    start("big.des");
    ASSERT_EQ(wait_view(0, 0, 1000, 800), "");

    const Rect v = view();
    const int cx = 430, cy = 260;
    x->click(v.x + cx, v.y + cy);
    const int ox = cx - v.width / 2, oy = cy - v.height / 2;
    EXPECT_EQ(wait_view(ox, oy, 1000, 800), "");
    EXPECT_TRUE(wait_until([&] {
        PointerPos p = pointer_on_root(*x);
        return p.x == v.x + v.width / 2 && p.y == v.y + v.height / 2;
    })) << "pointer at " << pointer_on_root(*x).x << "," << pointer_on_root(*x).y;

    // A release within 3 pixels of the press in one direction is still a click.
    x->move(v.x + 390, v.y + 248);
    x->press(1);
    x->move(v.x + 400, v.y + 250);
    x->release(1);
    EXPECT_EQ(wait_view(ox + 400 - v.width / 2, oy + 250 - v.height / 2, 1000, 800), "");
}

TEST_F(MapViewTest, CentringNearTheRightEdgeOfANarrowImageKeepsOriginZero)
{
    write_file(maps.file("small.xpm"), block_xpm(300, 200));
    add_map("small.des", "small");
    start("small.des");
    ASSERT_EQ(wait_view(0, 0, 300, 200), "");
    const Rect v = view();
    ASSERT_GT(v.width, 300);
    x->click(v.x + 290, v.y + 150);
    x->sync();
    EXPECT_EQ(wait_view(0, 0, 300, 200), "");
    // Nothing scrolled, so the pointer stays where it clicked.
    PointerPos p = pointer_on_root(*x);
    EXPECT_EQ(p.x, v.x + 290);
    EXPECT_EQ(p.y, v.y + 150);
}

TEST_F(MapViewTest, Button1DragShowsTheBlueRectangleAndDoesNotZoomAnImageMap)
{
    write_file(maps.file("big.xpm"), block_xpm(1000, 800));
    add_map("big.des", "big");
    start("big.des");
    ASSERT_EQ(wait_view(0, 0, 1000, 800), "");
    const Rect v = view();
    const Rgb blue = Rgb::hex(0x0000ff);

    x->move(v.x + 100, v.y + 80);
    x->press(1);
    x->move(v.x + 150, v.y + 100);
    x->move(v.x + 250, v.y + 180);
    ASSERT_TRUE(wait_until([&] { return shot().at(250, 130) == blue; }));
    Image held = shot();
    // Outline from (100, 80) to (250, 180): corners and edges blue, inside untouched.
    for (auto [px, py] : {std::pair{100, 80}, {250, 80}, {100, 180}, {250, 180}, {175, 80},
                          {175, 180}, {100, 130}})
        EXPECT_EQ(held.at(px, py), blue) << px << "," << py;
    EXPECT_EQ(held.at(175, 130), block_colour(175, 130));
    EXPECT_EQ(held.at(99, 79), block_colour(99, 79));

    const int bells = x->bells();
    x->release(1);
    EXPECT_EQ(wait_view(0, 0, 1000, 800), "");
    EXPECT_EQ(x->bells(), bells);

    // A drag below 4 pixels in one direction shows no rectangle.
    x->move(v.x + 300, v.y + 100);
    x->press(1);
    x->move(v.x + 380, v.y + 103);
    x->sync();
    EXPECT_EQ(view_mismatch(shot(), 0, 0, 1000, 800), "");
    x->release(1);
}

TEST_F(MapViewTest, Button2DragShowsTheLineAndReadOutAndLeavesTheMapExact)
{
    write_file(maps.file("big.xpm"), block_xpm(1000, 800));
    add_map("big.des", "big");
    start("big.des");
    // Scroll first, so the erase must honour the image origin.
    ASSERT_EQ(wait_view(0, 0, 1000, 800), "");
    const Rect v = view();
    x->click(v.x + 500, v.y + 300);
    const int ox = 500 - v.width / 2, oy = 300 - v.height / 2;
    ASSERT_EQ(wait_view(ox, oy, 1000, 800), "");
    const Image before = shot();
    const XWindow status = viewer->widget_window("text_1");
    ASSERT_NE(status, 0u);

    x->move(v.x + 40, v.y + 30);
    x->press(2);
    const Image readout_at_press = x->capture(status);
    x->move(v.x + 120, v.y + 90);
    x->move(v.x + 230, v.y + 170);
    const Rgb blue = Rgb::hex(0x0000ff);
    ASSERT_TRUE(wait_until([&] { return shot().count(blue) > 100; }));
    EXPECT_FALSE(x->capture(status) == readout_at_press) << "the read-out did not follow";
    x->release(2);
    EXPECT_TRUE(wait_until([&] { return shot() == before; }))
        << view_mismatch(shot(), ox, oy, 1000, 800);

    // Releasing on the press pixel erases nothing and rings the bell.
    const int bells = x->bells();
    x->click(v.x + 60, v.y + 60, 2);
    EXPECT_TRUE(wait_until([&] { return x->bells() == bells + 1; }));
    EXPECT_TRUE(shot() == before);
}

TEST_F(MapViewTest, ZoomInOnAnImageMapOnlyRingsTheBell)
{
    write_file(maps.file("big.xpm"), block_xpm(1000, 800));
    add_map("big.des", "big");
    start("big.des");
    ASSERT_EQ(wait_view(0, 0, 1000, 800), "");
    const int bells = x->bells();
    menu_item("view", "In 1 Mag");
    EXPECT_TRUE(wait_until([&] { return x->bells() == bells + 1; })) << x->bells() - bells;
    EXPECT_EQ(wait_view(0, 0, 1000, 800), "");
}

TEST_F(MapViewTest, CompressedPictureIsOpenedWhenThePlainOneIsMissing)
{
    write_gzip(maps.file("packed.xpm.gz"), block_xpm(500, 300));
    add_map("packed.des", "packed");
    start("packed.des");
    EXPECT_EQ(wait_view(0, 0, 500, 300), "");
    EXPECT_EQ(x->title(viewer->main_window()), "Kelvor Map Viewer - [Test packed]");
    EXPECT_EQ(viewer->profile_value("Maps", "current"), "packed.des");
}

TEST_F(MapViewTest, CompressedPictureIsOpenedWhenThePlainOneIsBroken)
{
    write_file(maps.file("packed.xpm"), "/* XPM */\nnot a picture\n");
    write_gzip(maps.file("packed.xpm.gz"), block_xpm(500, 300));
    add_map("packed.des", "packed");
    start("packed.des");
    EXPECT_EQ(wait_view(0, 0, 500, 300), "");
}

TEST_F(MapViewTest, UnreadablePictureIsReportedAndShowsNothing)
{
    write_file(maps.file("broken.xpm.gz"), "not gzip at all");
    add_map("broken.des", "broken");
    start("broken.des");
    // The file that is there is the one named.
    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << viewer->output();
    EXPECT_TRUE(wait_until([&] {
        return x->find_text(x->capture(x->geometry(err)), maps.file("broken.xpm.gz")).has_value();
    })) << viewer->output();
    // No pixmap was made, so not even the map background is painted.
    x->sync();
    EXPECT_EQ(shot().count(Rgb::hex(0xD6E3FF)), 0u);
}

TEST_F(MapViewTest, ResizeAndExposeRepaintTheView)
{
    write_file(maps.file("big.xpm"), block_xpm(1000, 800));
    add_map("big.des", "big");
    start("big.des");
    ASSERT_EQ(wait_view(0, 0, 1000, 800), "");
    const XWindow main = viewer->main_window();
    const Rect small = view();

    XResizeWindow(x->dpy(), main, 800, 600);
    x->sync();
    ASSERT_TRUE(wait_until([&] { return view().width > small.width; }));
    Rect big = view();
    EXPECT_EQ(wait_view(0, 0, 1000, 800), "");
    // The larger size is the one the view centres with.
    x->click(big.x + big.width / 2 + 40, big.y + big.height / 2 + 20);
    EXPECT_EQ(wait_view(40, 20, 1000, 800), "");

    XResizeWindow(x->dpy(), main, 500, 350);
    x->sync();
    ASSERT_TRUE(wait_until([&] { return view().width < small.width; }));
    EXPECT_EQ(wait_view(40, 20, 1000, 800), "");

    // Cover part of the view with another window, then uncover it.
    const Image before = shot();
    const Rect v = view();
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = BlackPixel(x->dpy(), 0);
    Window cover = XCreateWindow(x->dpy(), DefaultRootWindow(x->dpy()), v.x + 30, v.y + 20, 200,
                                 150, 0, CopyFromParent, InputOutput, CopyFromParent,
                                 CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(x->dpy(), cover);
    x->sync();
    ASSERT_TRUE(wait_until([&] { return x->viewable(cover) && !(shot() == before); }));
    XDestroyWindow(x->dpy(), cover);
    x->sync();
    EXPECT_TRUE(wait_until([&] { return shot() == before; }))
        << view_mismatch(shot(), 40, 20, 1000, 800);
}

TEST_F(MapViewTest, SmallPictureLeavesTheMapBackgroundAroundIt)
{
    write_file(maps.file("small.xpm"), block_xpm(300, 200));
    add_map("small.des", "small");
    start("small.des");
    EXPECT_EQ(wait_view(0, 0, 300, 200), "");
    // Growing the window shows background in the new part too.
    XResizeWindow(x->dpy(), viewer->main_window(), 800, 600);
    x->sync();
    EXPECT_TRUE(wait_until([&] { return view().width > 700; }));
    EXPECT_EQ(wait_view(0, 0, 300, 200), "");
}

// A chart whose pixels name their 8 x 8 block, so the zoom and origin can be read off the
// screen: palette entry (bx + 13 * by) % 120, colours spread over red and green.
KapRgb chart_palette_colour(int i) { return {uint8_t(2 * i + 5), uint8_t(255 - 2 * i), 0x40}; }
int chart_index(int x, int y) { return (x / 8 + 13 * (y / 8)) % 120; }
Rgb chart_colour(int x, int y)
{
    const KapRgb c = chart_palette_colour(chart_index(x, y));
    return {c.red, c.green, c.blue};
}

std::string chart_kap(int w, int h)
{
    std::vector<uint8_t> px(size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) px[size_t(y) * w + x] = uint8_t(chart_index(x, y));
    std::vector<KapRgb> palette;
    for (int i = 0; i < 120; ++i) palette.push_back(chart_palette_colour(i));
    KapWriteOptions o;
    o.title = "Block chart";
    o.refs = {{0, 0, 40.0, -75.0}, {w, 0, 40.0, -74.0}, {0, h, 39.0, -75.0}, {w, h, 39.0, -74.0},
              {w / 2, h / 2, 39.5, -74.5}};
    std::string error;
    std::string bytes = kap_write(w, h, px, palette, o, &error);
    EXPECT_FALSE(bytes.empty()) << error;
    return bytes;
}

// The first view pixel that is not chart pixel (ox + x * zoom, oy + y * zoom); "" when none.
std::string chart_mismatch(const Image &shot, int ox, int oy, int zoom)
{
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (!(shot.at(x, y) == chart_colour(ox + x * zoom, oy + y * zoom))) {
                std::ostringstream os;
                os << "view pixel (" << x << ", " << y << ") is " << shot.at(x, y)
                   << ", expected " << chart_colour(ox + x * zoom, oy + y * zoom);
                return os.str();
            }
    return "";
}

TEST_F(MapViewTest, ChartAtZoom4PansWithWarpZoomsToARectangleAndRendersMoreWhenEnlarged)
{
    write_file(maps.file("block.kap"), chart_kap(3000, 2000));
    start("block.kap");
    std::string why;
    auto shows = [&](int ox, int oy, int zoom) {
        return wait_until([&] { return (why = chart_mismatch(shot(), ox, oy, zoom)).empty(); });
    };
    ASSERT_TRUE(shows(0, 0, 4)) << why;

    // A click pans by the clicked offset times the zoom; the pointer follows by the offset
    // and so ends on the view centre.
    const Rect v = view();
    x->click(v.x + v.width / 2 + 100, v.y + v.height / 2 + 40);
    const int ox = 100 * 4, oy = 40 * 4;
    ASSERT_TRUE(shows(ox, oy, 4)) << why;
    EXPECT_TRUE(wait_until([&] {
        PointerPos p = pointer_on_root(*x);
        return p.x == v.x + v.width / 2 && p.y == v.y + v.height / 2;
    })) << "pointer at " << pointer_on_root(*x).x << "," << pointer_on_root(*x).y;

    // A rectangle a quarter of the view wide and high gives zoom 1 centred on it.
    const int x1 = 100, y1 = 60, dx = v.width / 4, dy = v.height / 4;
    x->move(v.x + x1, v.y + y1);
    x->press(1);
    x->move(v.x + x1 + dx / 2, v.y + y1 + dy / 2);
    x->move(v.x + x1 + dx, v.y + y1 + dy);
    x->release(1);
    const int cx = (x1 + dx / 2) * 4 + ox, cy = (y1 + dy / 2) * 4 + oy;
    EXPECT_TRUE(shows(cx - v.width / 2, cy - v.height / 2, 1)) << why;

    // Enlarging renders the chart for the new size.
    XResizeWindow(x->dpy(), viewer->main_window(), 800, 600);
    x->sync();
    ASSERT_TRUE(wait_until([&] { return view().width > v.width; }));
    EXPECT_TRUE(shows(cx - v.width / 2, cy - v.height / 2, 1)) << why;

    // At zoom 1 a rectangle changes nothing, and it is gone after the release.
    const Rect big = view();
    const Image before = shot();
    x->move(big.x + 300, big.y + 200);
    x->press(1);
    x->move(big.x + 340, big.y + 230);
    x->move(big.x + 380, big.y + 260);
    x->release(1);
    x->move(big.x + 5, big.y + 5);
    // The viewer answers the widget-tree request only after it has handled the release.
    ASSERT_NE(viewer->widget_window("draw_w", true), 0u);
    x->sync();
    EXPECT_TRUE(shot() == before) << chart_mismatch(shot(), cx - v.width / 2, cy - v.height / 2, 1);
}

// Every chart drawing shows the busy pointer and then the normal one again, so the server's
// notifications of the normal pointer coming back count the drawings while the pointer
// rests on the view.
class CursorChanges {
public:
    explicit CursorChanges(const std::string &display) : dpy_(XOpenDisplay(display.c_str()))
    {
        int err;
        if (!dpy_ || !XFixesQueryExtension(dpy_, &event_, &err)) return;
        XFixesSelectCursorInput(dpy_, DefaultRootWindow(dpy_), XFixesDisplayCursorNotifyMask);
        XSync(dpy_, False);
        ok_ = true;
    }
    ~CursorChanges()
    {
        if (dpy_) XCloseDisplay(dpy_);
    }
    bool ok() const { return ok_; }
    // Changes to the cursor numbered `back_to` since the last call.
    int take(unsigned long back_to)
    {
        XSync(dpy_, False);
        int n = 0;
        while (XPending(dpy_)) {
            XEvent e;
            XNextEvent(dpy_, &e);
            if (e.type == event_ + XFixesCursorNotify &&
                reinterpret_cast<XFixesCursorNotifyEvent &>(e).cursor_serial == back_to)
                ++n;
        }
        return n;
    }

private:
    Display *dpy_;
    int event_ = 0;
    bool ok_ = false;
};

TEST_F(MapViewTest, ShrinkingTheWindowDrawsNothingAndEnlargingDrawsTheChartAgain)
{
    CursorChanges changes(x->display_name());
    if (!changes.ok()) GTEST_SKIP() << "the server has no XFIXES";
    write_file(maps.file("block.kap"), chart_kap(4000, 2400));
    start("block.kap");   // large enough to fill an 800 x 600 window at zoom 4 after the pans
    std::string why;
    auto shows = [&](int ox, int oy, int zoom) {
        return wait_until([&] { return (why = chart_mismatch(shot(), ox, oy, zoom)).empty(); });
    };
    ASSERT_TRUE(shows(0, 0, 4)) << why;
    const XWindow main = viewer->main_window();
    // The normal pointer is a 32 x 32 image; the busy one is the cursor font's watch.
    unsigned long normal_serial = 0;
    auto pointer_normal = [&] {
        XFixesCursorImage *c = XFixesGetCursorImage(x->dpy());
        const bool normal = c && c->width == 32 && c->height == 32;
        if (normal) normal_serial = c->cursor_serial;
        if (c) XFree(c);
        return normal;
    };
    // A click that pans 40 x 20 view pixels; the changes it caused once it is drawn.
    int ox = 0, oy = 0;
    auto pan = [&] {
        const Rect v = view();
        x->click(v.x + v.width / 2 + 40, v.y + v.height / 2 + 20);
        ox += 40 * 4;
        oy += 20 * 4;
        EXPECT_TRUE(shows(ox, oy, 4)) << why;
        EXPECT_TRUE(wait_until(pointer_normal));
        return changes.take(normal_serial);
    };

    // The start-up splash lies over the view's centre; it closes by itself.
    ASSERT_TRUE(wait_until([&] { return x->find_by_instance("splash") == 0; }));
    Rect v = view();
    x->move(v.x + v.width / 2, v.y + v.height / 2);
    ASSERT_TRUE(wait_until(pointer_normal));
    changes.take(normal_serial);
    ASSERT_EQ(pan(), 1) << "a pan draws the chart once, under the busy pointer";

    // A smaller window: the view is cut, not drawn again, so the next pan is the only
    // drawing.
    XResizeWindow(x->dpy(), main, 520, 380);
    x->sync();
    ASSERT_TRUE(wait_until([&] { return view().width < v.width; }));
    EXPECT_EQ(pan(), 1) << "shrinking the window drew the chart again";

    // A larger window draws the chart over the whole new area.
    v = view();
    XResizeWindow(x->dpy(), main, 800, 600);
    x->sync();
    ASSERT_TRUE(wait_until([&] { return view().width > v.width; }));
    EXPECT_TRUE(shows(ox, oy, 4)) << why;
    EXPECT_TRUE(wait_until([&] { return pointer_normal() && changes.take(normal_serial) > 0; }))
        << "enlarging did not draw the chart";
}

// The cursor image under the pointer: size, hot spot and the count of opaque black pixels.
struct PointerShape {
    int width = 0, height = 0, xhot = 0, yhot = 0;
    size_t black = 0, other = 0;
    bool operator==(const PointerShape &) const = default;
};
std::ostream &operator<<(std::ostream &os, const PointerShape &c)
{
    return os << c.width << "x" << c.height << " hot " << c.xhot << "," << c.yhot << " black "
              << c.black << " other " << c.other;
}
PointerShape cursor_shape(XServer &x)
{
    PointerShape s;
    XFixesCursorImage *img = XFixesGetCursorImage(x.dpy());
    if (!img) return s;
    s.width = img->width;
    s.height = img->height;
    s.xhot = img->xhot;
    s.yhot = img->yhot;
    for (int i = 0; i < img->width * img->height; ++i) {
        const unsigned long argb = img->pixels[i];
        if ((argb >> 24) == 0) continue;
        ((argb & 0xffffff) == 0 ? s.black : s.other)++;
    }
    XFree(img);
    return s;
}

// A large two-colour picture, slow enough to load that the pointer can be watched meanwhile.
std::string plain_xpm(int w, int h)
{
    std::string s = "/* XPM */\nstatic char *map[] = {\n\"" + std::to_string(w) + " " +
                    std::to_string(h) + " 2 1\",\n\"a c #406080\",\n\"b c #608040\",\n";
    std::string row(size_t(w), 'a');
    for (int x = 0; x < w; x += 7) row[size_t(x)] = 'b';
    for (int y = 0; y < h; ++y) s += "\"" + row + (y + 1 < h ? "\",\n" : "\"\n");
    return s + "};\n";
}

// The shape the server shows for one cursor-font glyph, read over a window of our own.
PointerShape font_cursor_shape(XServer &x, unsigned glyph)
{
    Display *d = x.dpy();
    x.move(930, 730);
    x.sync();
    const PointerShape outside = cursor_shape(x);
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.cursor = XCreateFontCursor(d, glyph);
    Window w = XCreateWindow(d, DefaultRootWindow(d), 900, 700, 60, 60, 0, CopyFromParent,
                             InputOutput, CopyFromParent, CWOverrideRedirect | CWCursor, &a);
    XMapRaised(d, w);
    x.sync();
    PointerShape s;
    wait_until([&] {
        s = cursor_shape(x);
        return !(s == outside) && s.width > 1;
    });
    XDestroyWindow(d, w);
    XFreeCursor(d, a.cursor);
    x.sync();
    return s;
}

TEST_F(MapViewTest, MapPointerIsTheBlackBullsEyeAndTheWatchWhileAMapRenders)
{
    int event_base, error_base;
    if (!XFixesQueryExtension(x->dpy(), &event_base, &error_base))
        GTEST_SKIP() << "the server has no XFIXES";
    const PointerShape watch = font_cursor_shape(*x, XC_watch);
    ASSERT_GT(watch.width, 1);

    // The pointer rests where the map view will be (left of the splash window) while the
    // viewer starts and loads a picture large enough to take a moment.
    x->move(40, 250);
    x->sync();
    write_file(maps.file("huge.xpm"), plain_xpm(4000, 3000));
    add_map("huge.des", "huge");
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=huge.des\r\n";
    viewer = std::make_unique<Viewer>(*x, o);
    // Every shape shown under the pointer until the picture is on the screen.
    std::vector<PointerShape> seen;
    const Rgb map_colour = Rgb::hex(0x406080);
    wait_until([&] {
        const PointerShape now = cursor_shape(*x);
        if (seen.empty() || !(seen.back() == now)) seen.push_back(now);
        return x->capture({40, 250, 1, 1}).at(0, 0) == map_colour;
    }, kWaitTimeout, milliseconds(1));
    ASSERT_NE(viewer->wait_main_window(), 0u);
    ASSERT_TRUE(wait_until([&] { return viewer->widget_window("draw_w") != 0; }));
    ASSERT_TRUE(x->geometry(viewer->widget_window("draw_w")).contains(40, 250));

    auto bulls_eye = [](const PointerShape &s) {
        return s.width == 32 && s.height == 32 && s.xhot == 15 && s.yhot == 15;
    };
    PointerShape now;
    EXPECT_TRUE(wait_until([&] { return bulls_eye(now = cursor_shape(*x)); })) << now;
    EXPECT_GT(now.black, 20u);
    EXPECT_EQ(now.other, 0u) << "the bull's-eye shows only black";
    EXPECT_NE(std::find(seen.begin(), seen.end(), watch), seen.end())
        << "no watch (" << watch << ") while the map loaded: " << ::testing::PrintToString(seen);
}

// The file dialog: each command's title and filter, the owner OK hands the path to, and the
// directory it keeps.
class FileDialogTest : public MapViewTest {
protected:
    XWindow open_dialog(const std::string &cascade, const std::string &item,
                        const std::string &title)
    {
        menu_item(cascade, item);
        return x->wait_window(title);
    }

    // Double-clicks the first entry of the dialog's file list.
    void choose_first_file(XWindow dialog)
    {
        const WidgetTree tree = x->widget_tree(dialog);
        const WidgetInfo *list = tree.find("ItemsList");
        ASSERT_NE(list, nullptr);
        const Rect r = x->geometry(list->window);
        x->click(r.x + 20, r.y + 8);
        x->click(r.x + 20, r.y + 8);
    }

    void set_filter(XWindow dialog, const std::string &filter)
    {
        const WidgetTree tree = x->widget_tree(dialog);
        const WidgetInfo *text = tree.find("FilterText");
        ASSERT_NE(text, nullptr);
        const Rect r = x->geometry(text->window);
        x->click(r.x + r.width - 5, r.y + r.height / 2);
        x->key("End");
        for (int i = 0; i < 200; ++i) x->key("BackSpace");
        x->type(filter + "\n");
    }

    bool output_has(const std::string &text)
    {
        return wait_until([&] { return viewer->output().find(text) != std::string::npos; });
    }

    static constexpr const char *kLogHeader = "zarnlog 1.0 Mon Dec  8 00:53:20 2014\n";

    // The playback dialog, titled with the path, came up; it is closed again.
    bool playback_shown(const std::string &path)
    {
        const XWindow w = x->wait_window(path);
        if (!w) return false;
        x->close_window(w);
        return wait_until([&] { return !x->viewable(w); });
    }

    // The marker import's reader refused the file as no object file; its message is closed.
    bool import_refused()
    {
        const XWindow err = x->wait_window("Error");
        if (!err || !wait_until([&] {
                return x->find_text(x->capture(err), "Incorrect version.").has_value();
            }))
            return false;
        x->close_window(err);
        return wait_until([&] { return !x->viewable(err); });
    }

    // Recording appended a second section header to the log.
    bool recording_started(const std::string &path)
    {
        return wait_until([&] {
            const std::string text = read_file(path);
            return text.size() > std::strlen(kLogHeader) &&
                   text.find("zarnlog 1.0 ", std::strlen(kLogHeader)) != std::string::npos;
        });
    }
};

TEST_F(FileDialogTest, EachPurposeShowsItsTitleFilterAndOwner)
{
    write_file(maps.file("big.xpm"), block_xpm(400, 300));
    add_map("big.des", "big");
    start("big.des");
    const std::string home = viewer->home();
    write_file(home + "/a.zlog", kLogHeader);
    write_file(home + "/b.zmar", "");
    write_file(home + "/c.zrou", "");

    // How each owner shows that it was handed the path. Recording comes last: with no GPS
    // server set its start ends in a message.
    struct Case {
        const char *menu, *item, *title;
        std::function<bool(const std::string &path)> handed;
    } cases[] = {
        {"gps", "Track from Log...", "Select a log file",
         [&](const std::string &path) { return playback_shown(path); }},
        // The marker import reads the file: an empty one has no header, and the reader says
        // so; the message is then acknowledged.
        {"file", "Import Markers", "Select a marker file",
         [&](const std::string &) { return import_refused(); }},
        {"route", "Select Route...", "Select a route file",
         [&](const std::string &) {
             // The route reader refuses the empty file with its message; closing it
             // acknowledges it.
             XWindow error = 0;
             const bool shown = wait_until([&] {
                 for (XWindow w : x->top_levels())
                     if (x->viewable(w) && x->title(w) == "Error" &&
                         x->find_text(x->capture(w), "Can't read header from file!")) {
                         error = w;
                         return true;
                     }
                 return false;
             });
             if (error) x->close_window(error);
             return shown && wait_until([&] { return !x->viewable(error); });
         }},
        {"gps", "Track to Log...", "Select a new log file",
         [&](const std::string &path) { return recording_started(path); }},
    };
    const char *files[] = {"a.zlog", "b.zmar", "c.zrou", "a.zlog"};
    int i = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        const XWindow dialog = open_dialog(c.menu, c.item, c.title);
        ASSERT_NE(dialog, 0u);
        // Only the file of this filter is listed, so it is the first entry.
        choose_first_file(dialog);
        EXPECT_TRUE(c.handed(home + "/" + files[i++]));
        EXPECT_TRUE(wait_until([&] { return !x->viewable(dialog); }));
    }
}

TEST_F(FileDialogTest, StaysInTheDirectoryTheUserWentTo)
{
    write_file(maps.file("big.xpm"), block_xpm(400, 300));
    add_map("big.des", "big");
    start("big.des");
    const std::string home = viewer->home();
    std::filesystem::create_directories(home + "/logs");
    write_file(home + "/a.zlog", kLogHeader);
    write_file(home + "/logs/d.zlog", kLogHeader);

    XWindow dialog = open_dialog("gps", "Track from Log...", "Select a log file");
    ASSERT_NE(dialog, 0u);
    set_filter(dialog, home + "/logs/*.zlog");
    choose_first_file(dialog);
    ASSERT_TRUE(playback_shown(home + "/logs/d.zlog"));

    // The next opening, for another purpose, lists the same directory with its own filter.
    dialog = open_dialog("gps", "Track to Log...", "Select a new log file");
    ASSERT_NE(dialog, 0u);
    choose_first_file(dialog);
    EXPECT_TRUE(recording_started(home + "/logs/d.zlog"));
}

}  // namespace

namespace {

TEST_F(MapViewTest, OpeningTheCurrentMapAgainLeavesTheHistoryAlone)
{
    write_file(maps.file("big.xpm"), block_xpm(400, 300));
    add_map("big.des", "big");
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=big.des\r\nmap1=old.des\r\nmap2=older.des\r\n";
    viewer = std::make_unique<Viewer>(*x, o);
    ASSERT_NE(viewer->wait_main_window(), 0u);
    ASSERT_TRUE(wait_until([&] { return viewer->widget_window("draw_w") != 0; }));
    draw = viewer->widget_window("draw_w");
    ASSERT_EQ(wait_view(0, 0, 400, 300), "");
    EXPECT_EQ(x->title(viewer->main_window()), "Kelvor Map Viewer - [Test big]");
    ASSERT_TRUE(viewer->close().has_value());
    EXPECT_EQ(viewer->profile_value("Maps", "current"), "big.des");
    EXPECT_EQ(viewer->profile_value("Maps", "map1"), "old.des");
    EXPECT_EQ(viewer->profile_value("Maps", "map2"), "older.des");
    EXPECT_EQ(viewer->profile_value("Maps", "map3"), std::nullopt);
}

TEST_F(MapViewTest, MissingDescriptionShowsTheErrorAndNoMap)
{
    start("missing.des");
    const XWindow dialog = x->wait_window_if([&](XWindow w) {
        return w != viewer->main_window() && x->title(w).find("rror") != std::string::npos;
    });
    EXPECT_NE(dialog, 0u) << "no error dialog";
    EXPECT_EQ(x->title(viewer->main_window()), "Kelvor Map Viewer - [none]");
    EXPECT_EQ(viewer->profile_value("Maps", "map1"), std::nullopt);
}

}  // namespace
