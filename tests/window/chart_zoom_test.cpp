// Zooming a real NOAA chart as a user does, through the toolbar buttons and the View menu:
// every step is proved by comparing the whole map area with GDAL's decode of the chart taken
// every zoom-th pixel from the expected origin, so both the factor and the origin are exact.
// Steps that cannot be taken only ring the bell. Resizing makes a pixmap of the new size;
// a redraw without one keeps the pixmap (watched through the server's pixmap accounting).
#include "tests/window/raster_reference.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include <X11/Xlib.h>   // after gtest: its macros (None, Bool) clash with gtest's names
#include <X11/Xlibint.h>
#include <X11/extensions/XResproto.h>

using namespace zarn::test;

namespace {

// Bytes of pixmap memory the server holds for the client owning `resource`; nothing when
// the server lacks the X-Resource extension.
std::optional<unsigned long long> client_pixmap_bytes(Display *dpy, XWindow resource)
{
    int opcode = 0, event = 0, error = 0;
    if (!XQueryExtension(dpy, XRES_NAME, &opcode, &event, &error)) return std::nullopt;
    xXResQueryClientPixmapBytesReply rep{};
    LockDisplay(dpy);
    xXResQueryClientPixmapBytesReq *req;
    GetReq(XResQueryClientPixmapBytes, req);
    req->reqType = static_cast<CARD8>(opcode);
    req->XResReqType = X_XResQueryClientPixmapBytes;
    req->xid = static_cast<CARD32>(resource);
    const Status ok = _XReply(dpy, reinterpret_cast<xReply *>(&rep), 0, xTrue);
    UnlockDisplay(dpy);
    SyncHandle();
    if (!ok) return std::nullopt;
    return (static_cast<unsigned long long>(rep.bytes_overflow) << 32) | rep.bytes;
}

class ChartZoomTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb") || !have_program("gdal_translate") || !have_program("gdalinfo"))
            GTEST_SKIP() << "needs Xvfb, gdal_translate and gdalinfo";
        x = std::make_unique<XServer>();
        write_file(maps.file("map.db"), "");
    }

    // Opens real chart `name` (linked under its own upper-case name, named in lower case
    // in the profile) in a main window of the given geometry.
    void start(const std::string &name, const std::string &geometry)
    {
        chart = data_path("charts/12205/" + name);
        if (chart.empty()) GTEST_SKIP() << "real chart not found: " << name;
        ASSERT_TRUE(gdal_size(chart, map_w, map_h)) << chart;
        std::filesystem::create_symlink(chart, maps.file(name));
        Viewer::Options o;
        o.mapdir = maps.path();
        o.sections = "[Maps]\r\ncurrent=" + lower_case(name) + "\r\n[Layout]\r\nmain=" +
                     geometry + "\r\n";
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        ASSERT_TRUE(wait_until([&] { return viewer->widget_window("draw_w") != 0; }));
        draw = viewer->widget_window("draw_w");
        // The start-up splash lies over the map area for three seconds; a click sends it away.
        if (const XWindow s = x->find_by_instance("splash")) {
            const Rect r = x->geometry(s);
            x->click(r.x + r.width / 2, r.y + r.height / 2);
            ASSERT_TRUE(wait_until([&] { return !x->viewable(s); })) << "the splash stays";
        }
        const std::vector<XWindow> tools = viewer->toolbar_buttons();
        // The shown buttons in order: ..., Show Overview, Zoom In, Zoom Out, Toggle Tracking.
        ASSERT_EQ(tools.size(), 12u);
        zoom_in_button = tools[8];
        zoom_out_button = tools[9];
    }

    Rect view() { return x->geometry(draw); }

    // Leaves the pointer outside the main window, where no tool help pops up over the map.
    void park_pointer() { x->move(1015, 760); }

    void press_tool(XWindow button)
    {
        const Rect r = x->geometry(button);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        park_pointer();
    }
    void zoom_in() { press_tool(zoom_in_button); }
    void zoom_out() { press_tool(zoom_out_button); }

    // "Out 4 Mag" of the View menu, picked with the pointer.
    void zoom_out4()
    {
        const XWindow c = viewer->widget_window("view");
        ASSERT_NE(c, 0u);
        const Rect cr = x->geometry(c);
        x->click(cr.x + cr.width / 2, cr.y + cr.height / 2);
        XWindow item = 0;
        ASSERT_TRUE(wait_until([&] {
            item = viewer->widget_window("Out 4 Mag", true);
            return item && x->viewable(item);
        })) << "no View menu item Out 4 Mag";
        const Rect r = x->geometry(item);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(item); }));
        park_pointer();
    }

    // Waits until the map area shows the chart at `zoom` from (ox, oy); the last mismatch
    // otherwise.
    std::string wait_view(int ox, int oy, int zoom)
    {
        const Rect v = view();
        std::string error;
        const MapWindow ref = gdal_window(chart, ox, oy, v.width * zoom, v.height * zoom, map_w,
                                          map_h, {"-expand", "rgb"}, work.path(), error);
        if (!error.empty()) return error;
        std::string why;
        const bool same = wait_until([&] {
            const Image shot = x->capture(view());
            return (why = raster_view_mismatch(shot, ref, ox, oy, zoom, map_w, map_h)).empty();
        }, milliseconds(40000), milliseconds(100));
        if (!same) viewer->save_screenshot("chart-zoom");
        return why.empty() ? "" : "zoom " + std::to_string(zoom) + " from " + std::to_string(ox) +
                                      "," + std::to_string(oy) + ": " + why;
    }

    // Waits for one more bell than `before`; the view must still show `shown`.
    ::testing::AssertionResult only_rings(int before, const Image &shown)
    {
        if (!wait_until([&] { return x->bells() >= before + 1; }))
            return ::testing::AssertionFailure() << "no bell";
        x->sync();
        if (x->bells() != before + 1)
            return ::testing::AssertionFailure() << x->bells() - before << " bells";
        if (!(x->capture(view()) == shown))
            return ::testing::AssertionFailure() << "the view changed";
        return ::testing::AssertionSuccess();
    }

    std::unique_ptr<XServer> x;
    TempDir maps, work;
    std::unique_ptr<Viewer> viewer;
    std::string chart;
    int map_w = 0, map_h = 0;
    XWindow draw = 0, zoom_in_button = 0, zoom_out_button = 0;
};

TEST_F(ChartZoomTest, StepsShiftByHalfViewsClampAtTheTopLeftAndStopAtOneAndTwelve)
{
    // A large chart in a small window, so no zoom reaches the chart's right or bottom edge.
    ASSERT_NO_FATAL_FAILURE(start("12205_1.KAP", "420x300+0+0"));
    if (IsSkipped()) return;
    park_pointer();
    const Rect v = view();
    const int hw = v.width / 2, hh = v.height / 2;
    ASSERT_EQ(wait_view(0, 0, 4), "");
    const int bells = x->bells();

    // Each step in moves the origin by half a view, keeping the view's centre.
    zoom_in();
    zoom_in();
    zoom_in();
    ASSERT_EQ(wait_view(3 * hw, 3 * hh, 1), "");
    EXPECT_EQ(x->bells(), bells) << "a zoom that was taken rang the bell";

    // At 1 a further step in only rings.
    const Image at1 = x->capture(view());
    zoom_in();
    EXPECT_TRUE(only_rings(bells, at1));

    // Four steps out would move the origin by four half-views, past the top-left corner:
    // it stops at (0, 0).
    zoom_out4();
    ASSERT_EQ(wait_view(0, 0, 5), "");
    zoom_out4();
    zoom_out();
    ASSERT_EQ(wait_view(0, 0, 10), "");

    // A click pans at zoom 10; then "Out 4 Mag" can take only two steps, moving the origin
    // by two half-views.
    const int cx = 400, cy = 200;
    x->click(v.x + cx, v.y + cy);
    park_pointer();
    const int ox = (cx - hw) * 10, oy = (cy - hh) * 10;
    ASSERT_EQ(wait_view(ox, oy, 10), "");
    zoom_out4();
    ASSERT_EQ(wait_view(ox - 2 * hw, oy - 2 * hh, 12), "");
    EXPECT_EQ(x->bells(), bells + 1);

    // At 12 both ways out only ring.
    const Image at12 = x->capture(view());
    const int before = x->bells();
    zoom_out4();
    EXPECT_TRUE(only_rings(before, at12));
    zoom_out();
    EXPECT_TRUE(only_rings(before + 1, at12));
}

// The mouse wheel over the view zooms as the zoom commands do (up in, down out, a step that
// cannot be taken rings); the arrow keys pan by an eighth of the view and Page Up/Down by the
// whole view, clamped at the chart's corner like any pan.
TEST_F(ChartZoomTest, WheelZoomsAsTheCommandsAndKeysPanByAStepAndByAView)
{
    ASSERT_NO_FATAL_FAILURE(start("12205_1.KAP", "420x300+0+0"));
    if (IsSkipped()) return;
    const Rect v = view();
    const int hw = v.width / 2, hh = v.height / 2;
    const int sx = v.width / 8, sy = v.height / 8;
    ASSERT_EQ(wait_view(0, 0, 4), "");
    ASSERT_GT(map_w, 2 * v.width * 4) << "the chart must be wide enough to pan freely";
    ASSERT_GT(map_h, 3 * v.height * 4) << "the chart must be tall enough to pan freely";
    // Keys go to the view from the start, before any click in it.
    struct Step {
        const char *key;
        int ox, oy;   // the origin afterwards, in chart pixels at zoom 4
    } steps[] = {
        {"Right", sx * 4, 0},          {"Right", 2 * sx * 4, 0},
        {"Down", 2 * sx * 4, sy * 4},  {"Left", sx * 4, sy * 4},
        {"Up", sx * 4, 0},             {"Up", sx * 4, 0},   // at the top edge: stays
        {"Next", sx * 4, v.height * 4}, {"Next", sx * 4, 2 * v.height * 4},
        {"Prior", sx * 4, v.height * 4}, {"Prior", sx * 4, 0},
        {"Left", 0, 0},                {"Left", 0, 0},
    };
    const int before_keys = x->bells();
    x->point_into(draw);
    for (const Step &st : steps) {
        SCOPED_TRACE(st.key);
        x->key(st.key);
        ASSERT_EQ(wait_view(st.ox, st.oy, 4), "");
    }
    EXPECT_EQ(x->bells(), before_keys) << "a pan by key rang the bell";
    const int bells = x->bells();
    const auto wheel = [&](int button) {
        x->move(v.x + v.width / 3, v.y + v.height / 3);
        x->press(button);
        x->release(button);
    };
    wheel(4);
    ASSERT_EQ(wait_view(hw, hh, 3), "");
    wheel(4);
    wheel(4);
    ASSERT_EQ(wait_view(3 * hw, 3 * hh, 1), "");
    const Image at1 = x->capture(view());
    wheel(4);
    EXPECT_TRUE(only_rings(bells, at1));
    wheel(5);
    ASSERT_EQ(wait_view(2 * hw, 2 * hh, 2), "");
    wheel(5);
    wheel(5);
    ASSERT_EQ(wait_view(0, 0, 4), "");
    EXPECT_EQ(x->bells(), bells + 1);
}

TEST_F(ChartZoomTest, ZoomingInOnAChartNarrowerThanTheViewKeepsOriginX)
{
    // 3124 columns fit in an 800-pixel view at zoom 4, while 3466 rows do not fit in 482.
    ASSERT_NO_FATAL_FAILURE(start("12205_11.KAP", "800x560+0+0"));
    if (IsSkipped()) return;
    park_pointer();
    const Rect v = view();
    ASSERT_EQ(v.width, 800);
    ASSERT_LT(v.height * 4, map_h);
    ASSERT_LE(map_w, v.width * 4);
    ASSERT_GT(map_w, v.width * 3);
    ASSERT_EQ(wait_view(0, 0, 4), "");

    // Out to 5 (origin stays at the corner), pan right and down, then back in to 4.
    zoom_out();
    ASSERT_EQ(wait_view(0, 0, 5), "");
    x->click(v.x + v.width / 2 + 60, v.y + v.height / 2 + 50);
    park_pointer();
    const int ox = 60 * 5, oy = 50 * 5;
    ASSERT_EQ(wait_view(ox, oy, 5), "");
    zoom_in();
    EXPECT_EQ(wait_view(ox, oy + v.height / 2, 4), "");
}

TEST_F(ChartZoomTest, ResizeMakesAPixmapOfTheNewSizeAndRedrawsKeepIt)
{
    ASSERT_NO_FATAL_FAILURE(start("12205_1.KAP", "420x300+0+0"));
    if (IsSkipped()) return;
    park_pointer();
    const Rect small = view();
    ASSERT_EQ(wait_view(0, 0, 4), "");
    const auto bytes_small = client_pixmap_bytes(x->dpy(), viewer->main_window());
    ASSERT_TRUE(bytes_small.has_value()) << "the server has no X-Resource extension";

    // Panning redraws into the same pixmap: the viewer holds no more pixmap memory.
    x->click(small.x + small.width / 2 + 40, small.y + small.height / 2 + 30);
    park_pointer();
    ASSERT_EQ(wait_view(160, 120, 4), "");
    EXPECT_EQ(client_pixmap_bytes(x->dpy(), viewer->main_window()), bytes_small);

    // Enlarging the window draws the chart over the whole new area, from the same origin.
    x->move_resize(viewer->main_window(), {0, 0, 640, 420});
    ASSERT_TRUE(wait_until([&] { return view().width == 640; }));
    const Rect big = view();
    EXPECT_EQ(wait_view(160, 120, 4), "");
    // The view-sized pixmap was replaced by one of the new size (4 bytes a pixel at depth 24).
    const long long grown = static_cast<long long>(big.width) * big.height -
                            static_cast<long long>(small.width) * small.height;
    EXPECT_EQ(static_cast<long long>(client_pixmap_bytes(x->dpy(), viewer->main_window()).value_or(0)),
              static_cast<long long>(*bytes_small) + 4 * grown);

    // Zooming and panning at the new size draw the whole new area and keep that pixmap.
    const auto bytes_big = client_pixmap_bytes(x->dpy(), viewer->main_window());
    zoom_in();
    EXPECT_EQ(wait_view(160 + big.width / 2, 120 + big.height / 2, 3), "");
    x->click(big.x + big.width / 2 - 100, big.y + big.height / 2 - 20);
    park_pointer();
    EXPECT_EQ(wait_view(160 + big.width / 2 - 300, 120 + big.height / 2 - 60, 3), "");
    EXPECT_EQ(client_pixmap_bytes(x->dpy(), viewer->main_window()), bytes_big);
}

}  // namespace
