// The map view's drawing services in-process, on a private server: a drawing area standing in
// for "draw_w" shows a known picture, and the overlays are drawn and erased over it.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <cmath>
#include <cstdlib>
#include <string>

#include "shell/app_state.h"
#include "shell/mode.h"
#include "mapview/map_input.h"
#include "mapview/current_map.h"
#include "mapview/map_driver.h"
#include "mapview/mapview.h"
#include "resources/builtin_images.h"

#include <X11/cursorfont.h>
#include <X11/extensions/Xfixes.h>
#include <Xm/DrawingA.h>
#include <Xm/Xm.h>

using namespace zarn::test;

namespace {

// The picture behind the overlays: colour by position, so any change shows.
Rgb picture_colour(int x, int y) { return {uint8_t(x * 3), uint8_t(y * 5), uint8_t(0x40 + (x ^ y))}; }

class DrawServicesTest : public ::testing::Test {
protected:
    static constexpr int kW = 400, kH = 300;          // the view
    // Larger than the view plus the scroll origin: 37 + 400 = 437 columns and 23 + 300 = 323 rows
    // are needed, so the view never reaches past the picture's edge.
    static constexpr int kPicW = 700, kPicH = 500;    // the image map, scrolled

    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
        write_file(home.file("zarn.ini"), "[Routes]\ncolor=3\n");
        app.profile_path = home.file("zarn.ini");

        XtToolkitInitialize();
        context = XtCreateApplicationContext();
        dpy = OpenToolkitDisplay(context, x->display_name(), "zarn", "Zarn");
        ASSERT_NE(dpy, nullptr);
        app.app_context = context;
        app.toplevel = XtVaAppCreateShell("zarn", "Zarn", applicationShellWidgetClass, dpy,
                                          XmNx, 0, XmNy, 0, XmNwidth, kW, XmNheight, kH, nullptr);
        app.draw_w = XtVaCreateManagedWidget("draw_w", xmDrawingAreaWidgetClass, app.toplevel,
                                             XmNwidth, kW, XmNheight, kH, XmNmarginWidth, 0,
                                             XmNmarginHeight, 0, nullptr);
        MapViewCreate(app.draw_w);
        XtRealizeWidget(app.toplevel);
        LoadBuiltinImages(app.toplevel, BlackPixelOfScreen(XtScreen(app.toplevel)));
        app.view_width = kW;
        app.view_height = kH;

        // An image map scrolled to an odd origin, so erasing must honour the origin.
        app.map_type = MAP_IMAGE;
        app.zoom = 1;
        app.origin_x = 37;
        app.origin_y = 23;
        const int depth = DefaultDepthOfScreen(XtScreen(app.draw_w));
        curmap.pixmap = XCreatePixmap(dpy, XtWindow(app.draw_w), kPicW, kPicH, unsigned(depth));
        curmap.pixmap_width = kPicW;
        curmap.pixmap_height = kPicH;
        XImage *img = XGetImage(dpy, curmap.pixmap, 0, 0, kPicW, kPicH, AllPlanes, ZPixmap);
        ASSERT_NE(img, nullptr);
        for (int py = 0; py < kPicH; ++py)
            for (int px = 0; px < kPicW; ++px) {
                const Rgb c = picture_colour(px, py);
                XPutPixel(img, px, py, (unsigned long)c.r << 16 | c.g << 8 | c.b);
            }
        GC gc = XCreateGC(dpy, curmap.pixmap, 0, nullptr);
        XPutImage(dpy, curmap.pixmap, gc, img, 0, 0, 0, 0, kPicW, kPicH);
        XFreeGC(dpy, gc);
        XDestroyImage(img);
        curmap.width = kPicW;
        curmap.height = kPicH;
        // Wait until the window is on the screen, then show the map.
        ASSERT_TRUE(wait_until([&] {
            pump();
            return x->viewable(XtWindow(app.draw_w));
        }));
        MapViewRefresh(0);
        ASSERT_TRUE(wait_until([&] { return view() == picture(); }));
    }

    void TearDown() override
    {
        if (dpy) {
            // The pixmap belongs to this display connection, which closes with the application
            // context, so it is freed first. Zeroing the id keeps a later user of curmap from
            // drawing with a freed pixmap.
            if (curmap.pixmap) XFreePixmap(dpy, curmap.pixmap);
            curmap.pixmap = 0;
            // Destroying the widgets lets the view forget what it made for them.
            XtDestroyWidget(app.toplevel);
            XtDestroyApplicationContext(context);
        }
        // These globals still hold widgets and GCs of the closed display; a following test in the
        // same process must not find them.
        app = AppState{};
        mapview_gc = MapViewGCs{};
    }

    // Handles what is queued for the toolkit, then waits until the server has carried out the
    // requests sent so far. Without the XSync a capture could miss drawing still on its way.
    void pump()
    {
        while (XtAppPending(context)) XtAppProcessEvent(context, XtIMAll);
        XSync(dpy, False);
    }

    // Captures the screen and not the window, so anything lying over the view would show up too.
    Image view()
    {
        pump();
        return x->capture({0, 0, kW, kH});
    }

    // What the view shows without overlays.
    Image picture() const
    {
        // Follows the current origin, so it stays right after a pan. With the origin at 37,23 view
        // pixel (0, 0) must show picture pixel (37, 23), red 111, green 115, blue 114.
        Image img(kW, kH);
        for (int y = 0; y < kH; ++y)
            for (int vx = 0; vx < kW; ++vx)
                img.set(vx, y, picture_colour(vx + app.origin_x, y + app.origin_y));
        return img;
    }

    // Pixels that differ from the plain picture, and whether all lie inside `allowed`.
    size_t changed(const Image &shot, const std::function<bool(int, int)> &allowed,
                   bool *outside) const
    {
        const Image plain = picture();
        size_t n = 0;
        *outside = false;
        for (int y = 0; y < kH; ++y)
            for (int vx = 0; vx < kW; ++vx)
                if (!(shot.at(vx, y) == plain.at(vx, y))) {
                    // Counts each differing pixel, allowed or not. Callers that expect no change
                    // pass a test that allows nothing and look only at the count.
                    ++n;
                    if (!allowed(vx, y)) *outside = true;
                }
        return n;
    }

    std::unique_ptr<XServer> x;
    TempDir home;
    XtAppContext context = nullptr;
    Display *dpy = nullptr;
};

XPoint pt(int x, int y) { return {short(x), short(y)}; }

// A square and not a circle: r = 4 takes in 9 x 9 pixels around p.
bool near_point(int x, int y, const XPoint &p, int r)
{
    return std::abs(x - p.x) <= r && std::abs(y - p.y) <= r;
}

TEST_F(DrawServicesTest, RouteLineInItsColourWithWaypointsAndItsEraseIsExact)
{
    XPoint route[] = {pt(50, 60), pt(200, 80), pt(320, 240)};
    // The last argument chooses between drawing (1) and erasing (0) the same points.
    DrawRouteLine(app.draw_w, route, 3, 1);
    const Image drawn = view();
    // Even a line one pixel wide covers about 150 + 160 = 310 pixels over the two segments, so 200
    // leaves room for what the symbols hide.
    EXPECT_GT(drawn.count(Rgb::hex(0xff0000)), 200u) << "no red route line";
    // Waypoint symbols sit on the points (their centre dot is red too).
    for (const XPoint &p : route) EXPECT_EQ(drawn.at(p.x, p.y), Rgb::hex(0xff0000));

    DrawRouteLine(app.draw_w, route, 3, 0);
    bool outside = false;
    EXPECT_EQ(changed(view(), [](int, int) { return false; }, &outside), 0u);
}

TEST_F(DrawServicesTest, RouteColourNoneDrawsOnlyTheWaypointSymbols)
{
    // Written after SetUp and before the draw, so the colour has to come from the profile as it
    // stands when the route is drawn.
    write_file(home.file("zarn.ini"), "[Routes]\ncolor=0\n");
    XPoint route[] = {pt(50, 60), pt(200, 80), pt(320, 240)};
    DrawRouteLine(app.draw_w, route, 3, 1);
    bool outside = false;
    const size_t n = changed(view(), [&](int vx, int y) {
        for (const XPoint &p : route)
            if (near_point(vx, y, p, 4)) return true;
        return false;
    }, &outside);
    // Asks for more than 20 changed pixels a symbol on average, out of the 81 in its square.
    EXPECT_GT(n, 3u * 20) << "the waypoint symbols are missing";
    EXPECT_FALSE(outside) << "something beyond the 9 x 9 symbols was drawn";
}

TEST_F(DrawServicesTest, MarkIsDrawnThroughItsMaskAndErasedExactly)
{
    DrawMark(1, 100, 100);
    bool outside = false;
    // The mark is 16 x 16 with its hot spot 7 pixels in: a mark at 100 covers 93 to 108 both ways.
    const size_t n = changed(view(), [](int vx, int y) {
        return vx >= 93 && vx < 109 && y >= 93 && y < 109;
    }, &outside);
    EXPECT_GT(n, 20u);
    EXPECT_FALSE(outside);
    // The ring's corners are transparent: the picture shows through.
    EXPECT_EQ(view().at(93, 93), picture_colour(93 + app.origin_x, 93 + app.origin_y));
    EraseMark(100, 100);
    EXPECT_EQ(changed(view(), [](int, int) { return false; }, &outside), 0u);

    DrawMark(4, 150, 150);   // no such kind: nothing
    EXPECT_EQ(changed(view(), [](int, int) { return false; }, &outside), 0u);
}

TEST_F(DrawServicesTest, CrossHairSpansTheViewInRed)
{
    DrawCrossHair(120, 90);
    const Image shot = view();
    const Rgb red = Rgb::hex(0xff0000);
    // The first and last pixels of the row and column prove that the lines reach the edges of the
    // view.
    for (int vx : {0, 60, 119, 200, kW - 1}) EXPECT_EQ(shot.at(vx, 90), red) << vx;
    for (int y : {0, 45, 150, kH - 1}) EXPECT_EQ(shot.at(120, y), red) << y;
    bool outside = false;
    changed(shot, [](int vx, int y) { return std::abs(vx - 120) <= 1 || std::abs(y - 90) <= 1; },
            &outside);
    EXPECT_FALSE(outside) << "the lines are wider than 2 pixels";
}

TEST_F(DrawServicesTest, HighlightLineIsARedCheckerboardBand)
{
    XPoint line[] = {pt(40, 150), pt(360, 150)};
    DrawHighlightLine(app.draw_w, line, 2);
    const Image shot = view();
    const Rgb red = Rgb::hex(0xff0000);
    // Stippled: along the band red and picture pixels alternate.
    int reds = 0, plain = 0;
    // Ten neighbouring pixels of a one-on, one-off pattern hold five of each, whichever colour
    // comes first.
    for (int vx = 100; vx < 110; ++vx) {
        if (shot.at(vx, 150) == red) ++reds;
        else if (shot.at(vx, 150) == picture_colour(vx + app.origin_x, 150 + app.origin_y)) ++plain;
    }
    EXPECT_EQ(reds, 5);
    EXPECT_EQ(plain, 5);
    bool outside = false;
    // The band may reach 8 pixels to each side and 8 past each end: 40 - 8 = 32 and 360 + 8 = 368.
    changed(shot, [](int vx, int y) { return std::abs(y - 150) <= 8 && vx >= 32 && vx <= 368; },
            &outside);
    EXPECT_FALSE(outside) << "the band is wider than 16 pixels";
}

TEST_F(DrawServicesTest, RubberLineOverAScrolledImageIsErasedExactly)
{
    // The ends lie in different directions from (150, 120): down right, down left, up right and
    // steeply down. The erase is given no coordinates, so it depends on what the view kept from
    // the last draw, and each line is erased before the next.
    for (auto [x2, y2] : {std::pair{390, 290}, {10, 280}, {300, 5}, {200, 200}}) {
        DrawRubberLine(app.draw_w, 150, 120, x2, y2);
        bool outside = false;
        EXPECT_GT(changed(view(), [](int, int) { return true; }, &outside), 10u);
        EraseRubberLine(app.draw_w);
        EXPECT_EQ(changed(view(), [](int, int) { return false; }, &outside), 0u) << x2 << "," << y2;
    }
}

TEST_F(DrawServicesTest, UnknownColourNameGivesBlackAndSaysSo)
{
    testing::internal::CaptureStderr();
    const Pixel p = LookupColorPixel(app.draw_w, "no-such-colour");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Unknown color: no-such-colour");
    EXPECT_EQ(p, BlackPixelOfScreen(XtScreen(app.draw_w)));
    // Shows that black was the fallback and not the answer for every name.
    EXPECT_NE(LookupColorPixel(app.draw_w, "red"), p);
}

}  // namespace

namespace {

TEST_F(DrawServicesTest, ModeBitsAddAndClearAndAnUnknownValueChangesNothing)
{
    // A second argument of 0 adds the bit and 1 clears it; the other bits stay as they are.
    SetMode(MODE_NORMAL, 0);
    SetMode(MODE_ROUTE, 0);
    SetMode(MODE_NAVIGATE, 0);
    EXPECT_EQ(ModeActive(0xff), MODE_NORMAL | MODE_ROUTE | MODE_NAVIGATE);
    SetMode(MODE_ROUTE, 1);
    EXPECT_EQ(ModeActive(MODE_ROUTE), 0u);
    SetMode(0, 0);
    EXPECT_EQ(ModeActive(0xff), MODE_NORMAL | MODE_NAVIGATE);

    // Counted before the bad calls, so that one more top-level window can only have come from
    // them.
    const auto tops_before = x->top_levels().size();
    SetMode(3, 0);   // two bits at once: not a mode
    // One bit this time, but not a known mode. The wider mask 0xffff below would show it if it had
    // been stored; 0xff would not.
    SetMode(256, 0);
    EXPECT_EQ(ModeActive(0xffff), MODE_NORMAL | MODE_NAVIGATE);
    // The internal-error dialog says so.
    EXPECT_TRUE(wait_until([&] {
        pump();
        return x->top_levels().size() > tops_before;
    }));
    SetMode(MODE_NAVIGATE, 1);
    SetMode(MODE_NORMAL, 1);
}

}  // namespace

namespace {

// Pointer events handed straight to the map input actions.
XEvent button_event(int type, int button, int x, int y)
{
    // Everything but the type, button and position stays zero, so these events carry no time,
    // window or modifier state.
    XEvent e{};
    e.xbutton.type = type;
    e.xbutton.button = unsigned(button);
    e.xbutton.x = x;
    e.xbutton.y = y;
    return e;
}
// Button 1 and the other buttons start in different actions, but every release goes through
// draw_up.
void press(int button, int x, int y)
{
    XEvent e = button_event(ButtonPress, button, x, y);
    (button == 1 ? draw_down : draw_select)(app.draw_w, &e, nullptr, nullptr);
}
void motion(int x, int y)
{
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.x = x;
    e.xmotion.y = y;
    draw_motion(app.draw_w, &e, nullptr, nullptr);
}
void release(int x, int y, int button = 1)
{
    XEvent e = button_event(ButtonRelease, button, x, y);
    draw_up(app.draw_w, &e, nullptr, nullptr);
}

class MapInputTest : public DrawServicesTest {
protected:
    void SetUp() override
    {
        DrawServicesTest::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        SetMode(MODE_NORMAL, 0);
    }
    void TearDown() override
    {
        // Clears the modes while the widgets still exist; the base TearDown destroys them.
        for (unsigned bit : {MODE_NORMAL, MODE_DRAWING, MODE_CALIBRATE, MODE_ROUTE}) SetMode(bit, 1);
        pointer = PointerState{};
        DrawServicesTest::TearDown();
    }
    std::pair<int, int> origin() const { return {app.origin_x, app.origin_y}; }
};

TEST_F(MapInputTest, ReleaseRulesByMode)
{
    // A pan centres the view on the release pixel. At zoom 1 a release at (250, 200) in a 400 x
    // 300 view moves the origin by (50, 50), from (37, 23) to (87, 73).
    struct Case {
        const char *what;
        unsigned mode;       // added to normal mode
        int button;
        int x0, y0, x1, y1;  // press and release
        std::pair<int, int> origin;
    } cases[] = {
        {"click pans to the release pixel", 0, 1, 250, 200, 250, 200, {87, 73}},
        {"release 3 pixels off in x is still a click", 0, 1, 247, 150, 250, 200, {87, 73}},
        {"drag over an image map does not zoom or pan", 0, 1, 100, 100, 150, 150, {37, 23}},
        // Calibration point entry opens the modal position dialog: its no-pan rule is tested
        // with that dialog in tests/window/geo_view_test.cpp.
        {"drawing takes every release", MODE_DRAWING, 1, 250, 200, 250, 200, {37, 23}},
        {"button 2 drag moves no map", 0, 2, 100, 100, 160, 170, {37, 23}},
    };
    for (const Case &c : cases) {
        // Earlier cases pan, so each one starts again from the same origin.
        app.origin_x = 37;
        app.origin_y = 23;
        SetMode(c.mode, 0);
        press(c.button, c.x0, c.y0);
        motion((c.x0 + c.x1) / 2, (c.y0 + c.y1) / 2);
        motion(c.x1, c.y1);
        release(c.x1, c.y1, c.button);
        EXPECT_EQ(origin(), c.origin) << c.what;
        EXPECT_EQ(pointer.button, 0) << c.what;
        EXPECT_FALSE(RubberRectShown()) << c.what;
        if (c.mode) SetMode(c.mode, 1);
    }
}

TEST_F(MapInputTest, RectangleShowsOnlyFromFourPixelsInBothDirections)
{
    press(1, 100, 100);
    // 3 pixels across and 50 down is not enough; (104, 104) is the first point 4 away in both
    // directions.
    motion(103, 150);
    EXPECT_FALSE(RubberRectShown());
    motion(104, 104);
    EXPECT_TRUE(RubberRectShown());
    // Once shown it follows the pointer even back near the press point.
    motion(101, 101);
    EXPECT_TRUE(RubberRectShown());
    release(101, 101);
    EXPECT_FALSE(RubberRectShown());
    bool outside = false;
    EXPECT_EQ(changed(view(), [](int, int) { return false; }, &outside), 0u);
}

TEST_F(MapInputTest, RouteCreationAnchorsAndLaterClicksStillPan)
{
    SetMode(MODE_ROUTE, 0);
    press(3, 100, 100);
    release(100, 100, 3);
    EXPECT_EQ(RouteAnchorSet(), 1);
    EXPECT_EQ(origin(), std::make_pair(37, 23));
    // With the anchor set a button-1 drag is a click: it pans, and draws no rectangle.
    press(1, 200, 150);
    motion(260, 200);
    EXPECT_FALSE(RubberRectShown());
    release(260, 200);
    // The release lies (60, 50) from the view's centre, so 37 + 60 = 97 and 23 + 50 = 73.
    EXPECT_EQ(origin(), std::make_pair(97, 73));
    EXPECT_EQ(RouteAnchorSet(), 1);
    // Outside route creation the anchor does not survive its next read.
    SetMode(MODE_ROUTE, 1);
    // The order matters: this read is what drops the anchor, and the next line checks that the
    // stored value went with it.
    EXPECT_EQ(RouteAnchorSet(), 0);
    EXPECT_EQ(pointer.route_anchor, 0);
}

TEST_F(MapInputTest, SecondButtonReleasedWhereItWasPressedRingsTheBell)
{
    const int bells = x->bells();
    press(2, 120, 80);
    EXPECT_TRUE(MeasurementRunning());
    release(120, 80, 2);
    EXPECT_FALSE(MeasurementRunning());
    pump();
    EXPECT_TRUE(wait_until([&] { return x->bells() == bells + 1; }));
    // Released 10 pixels from the press, so no bell. An absence cannot be waited for; the requests
    // are flushed through and the count is read once.
    press(3, 120, 80);
    release(130, 80, 3);
    pump();
    x->sync();
    EXPECT_EQ(x->bells(), bells + 1);
}

}  // namespace

namespace {

// Size, hot spot and pixels of the cursor the server shows now.
struct Shape {
    int w = 0, h = 0, xhot = 0, yhot = 0;
    std::vector<unsigned long> argb;
    bool operator==(const Shape &) const = default;
};
// Returns an empty Shape when the server gives no image; its width of 0 keeps glyph() from taking
// it for a cursor.
Shape current_cursor(Display *dpy)
{
    Shape s;
    XFixesCursorImage *c = XFixesGetCursorImage(dpy);
    if (!c) return s;
    s.w = c->width;
    s.h = c->height;
    s.xhot = c->xhot;
    s.yhot = c->yhot;
    // XFixes delivers one unsigned long a pixel, even where a long has 64 bits, so the elements
    // are copied as they are.
    s.argb.assign(c->pixels, c->pixels + size_t(c->width) * c->height);
    XFree(c);
    return s;
}

TEST_F(MapInputTest, PointerShapeFollowsTheModes)
{
    int ev, err;
    if (!XFixesQueryExtension(dpy, &ev, &err)) GTEST_SKIP() << "no XFIXES";
    // The view fills the top-left of the screen; a window of our own beside it shows each
    // cursor-font glyph for comparison.
    XSetWindowAttributes a{};
    a.override_redirect = True;
    Window ref = XCreateWindow(dpy, DefaultRootWindow(dpy), 600, 400, 50, 50, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect, &a);
    XMapRaised(dpy, ref);
    // Moves the pointer and polls until the shape satisfies `ok`. On a timeout it still returns
    // the last shape seen, so the caller has to check the result.
    auto shown_at = [&](int px, int py, const std::function<bool(const Shape &)> &ok) {
        x->move(px, py);
        Shape s;
        wait_until([&] {
            pump();
            s = current_cursor(dpy);
            return ok(s);
        });
        return s;
    };
    // Learns a glyph's pixels by showing it on the reference window. It waits for a shape
    // different from the one before, then moves the pointer off and waits for the glyph to go, so
    // the next call does not start from a stale cursor.
    auto glyph = [&](unsigned g) {
        Cursor c = XCreateFontCursor(dpy, g);
        XDefineCursor(dpy, ref, c);
        XSync(dpy, False);
        const Shape before = current_cursor(dpy);
        Shape s = shown_at(625, 425, [&](const Shape &now) { return now.w > 1 && !(now == before); });
        XUndefineCursor(dpy, ref);
        XFreeCursor(dpy, c);
        shown_at(700, 500, [&](const Shape &now) { return !(now == s); });
        return s;
    };
    const Shape watch = glyph(XC_watch), pencil = glyph(XC_pencil), target = glyph(XC_target);
    // If the server drew these glyphs alike, the cases below could not tell the modes apart.
    ASSERT_FALSE(watch == pencil);
    ASSERT_FALSE(pencil == target);

    struct Case {
        const char *what;
        unsigned mode;
        int busy;
        const Shape *expect;  // null: the bull's-eye
    } cases[] = {
        {"normal", 0, 0, nullptr},
        {"busy", 0, 1, &watch},
        {"drawing", MODE_DRAWING, 0, &pencil},
        {"route creation", MODE_ROUTE, 0, &target},
        {"drawing wins over route creation", MODE_DRAWING | MODE_ROUTE, 0, &pencil},
        {"busy wins over drawing", MODE_DRAWING, 1, &watch},
    };
    for (const Case &c : cases) {
        // Clears what the previous case left. The bits are then set one at a time, because SetMode
        // refuses two at once.
        SetMode(MODE_DRAWING, 1);
        SetMode(MODE_ROUTE, 1);
        if (c.mode & MODE_DRAWING) SetMode(MODE_DRAWING, 0);
        if (c.mode & MODE_ROUTE) SetMode(MODE_ROUTE, 0);
        SetViewCursor(c.busy);
        const Shape s = shown_at(200, 150, [&](const Shape &now) {
            return c.expect ? now == *c.expect : now.w == 32;
        });
        if (c.expect) {
            EXPECT_TRUE(s == *c.expect) << c.what;
        } else {
            EXPECT_EQ(s.w, 32) << c.what;
            EXPECT_EQ(s.h, 32) << c.what;
            EXPECT_EQ(s.xhot, 15) << c.what;
            EXPECT_EQ(s.yhot, 15) << c.what;
            size_t black = 0, other = 0;
            for (unsigned long p : s.argb)
                if (p >> 24) ((p & 0xffffff) == 0 ? black : other)++;
            EXPECT_GT(black, 20u) << c.what;
            EXPECT_EQ(other, 0u) << c.what << ": the bull's-eye is drawn in black only";
        }
    }
    XDestroyWindow(dpy, ref);
}

}  // namespace
