// A position off the chart, past the edge the view is clamped to, costs only its marker: the
// view cannot follow it, so it is not drawn again. A track log played at x100 beyond each edge
// of a chart, through the forwarder that notes every wide image put; the played track ends on
// the view, so the mark seen there means every fix before it was handled.
#include "bench/xforward/x_forwarder.h"
#include "tests/harness/harness.h"
#include "tests/window/gps_screen.h"

#include "tracklog/tracklog_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <vector>

using namespace zarn::test;
using zarn::bench::ImagePut;
using zarn::bench::XForwarder;

namespace {

constexpr int kZoom = 4;                            // a chart opens at zoom 4, top-left corner
constexpr double kDegLat = 1e-5, kDegLon = 1.5e-5;  // degrees per chart pixel
constexpr double kNorth = 45.52, kWest = -122.68;
constexpr int kChartW = 2400, kChartH = 1800;
constexpr int kGreenMark = 3;

void make_chart(const TempDir &maps, const TempDir &work)
{
    std::string ppm = "P6\n" + std::to_string(kChartW) + " " + std::to_string(kChartH) + "\n255\n";
    ppm.reserve(ppm.size() + size_t(kChartW) * kChartH * 3);
    for (int y = 0; y < kChartH; ++y)
        for (int x = 0; x < kChartW; ++x) {
            const bool water = (x / 64 + y / 64) % 2;
            ppm += char(water ? 0x50 : 0xe0);
            ppm += char(water ? 0x90 : 0xd0);
            ppm += char(water ? 0xd0 : 0x90);
        }
    write_file(work.file("chart.ppm"), ppm);
    std::vector<std::string> argv = {ZARN_TOOL_BIN, "kap", "encode", "--title", "Edge Chart"};
    for (auto [x, y] : {std::pair{0, 0}, {kChartW - 1, 0}, {kChartW - 1, kChartH - 1}, {0, kChartH - 1}}) {
        char ref[128];
        std::snprintf(ref, sizeof ref, "%d,%d,%.10f,%.10f", x, y, kNorth - y * kDegLat, kWest + x * kDegLon);
        argv.push_back("--ref");
        argv.push_back(ref);
    }
    argv.push_back(work.file("chart.ppm"));
    argv.push_back(maps.file("edge.kap"));
    const RunResult r = run(argv);
    ASSERT_EQ(r.status, 0) << r.err;
}

// The position at the middle of chart pixel (cx, cy), which may lie off the chart.
double lat_at(double cy) { return kNorth - (cy + 0.5) * kDegLat; }
double lon_at(double cx) { return kWest + (cx + 0.5) * kDegLon; }

// Runs of image puts (of any width: at the right edge the chart fills a quarter of the view),
// each a frame drawn into the view's pixmap; the copies between them (the pixmap onto the
// window, an expose) are no frames of their own.
int frames_among(const std::vector<ImagePut> &puts, size_t from)
{
    int frames = 0;
    bool in_run = false;
    for (size_t i = from; i < puts.size(); ++i) {
        if (!puts[i].copy && !in_run) ++frames;
        in_run = !puts[i].copy;
    }
    return frames;
}

struct Edge {
    const char *name;
    // The chart pixel of the k-th fix, given the view's size in view pixels.
    double (*cx)(int k, int w);
    double (*cy)(int k, int h);
    // The view follows the first fix once toward the right and the bottom (its origin starts
    // at the top-left); past the left and the top it cannot move at all.
    int frames;
};

// Off the chart by more than four views, so that the view at its clamped origin never shows
// the fix either (the clamp counts the view in view pixels, so a view at zoom 4 reaches past
// the chart's right and bottom edges).
const Edge kEdges[] = {
    {"left", [](int k, int w) { return -4.0 * w - 400 - k; }, [](int k, int h) { return 4.0 * (h / 2) + k % 3; }, 0},
    {"right", [](int k, int w) { return kChartW + 4.0 * w + 400 + k; }, [](int k, int h) { return 4.0 * (h / 2) + k % 3; }, 1},
    {"top", [](int k, int w) { return 4.0 * (w / 2) + k % 3; }, [](int k, int h) { return -4.0 * h - 400 - k; }, 0},
    {"bottom", [](int k, int w) { return 4.0 * (w / 2) + k % 3; }, [](int k, int h) { return kChartH + 4.0 * h + 400 + k; }, 1},
};

void PrintTo(const Edge &e, std::ostream *os) { *os << e.name; }

class OffChart : public ::testing::TestWithParam<Edge> {};

TEST_P(OffChart, PlaybackPastTheEdgeDrawsNoFrameOnceTheViewCannotFollow)
{
    const Edge &edge = GetParam();
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps, work;
    make_chart(maps, work);
    if (HasFatalFailure()) return;
    write_file(maps.file("map.db"), "");

    XServer x;
    XForwarder fwd(x.display_name(), milliseconds(0));
    Viewer::Options o;
    o.mapdir = maps.path();
    o.general = {"instruments=off"};
    o.sections = "[Maps]\r\ncurrent=edge.kap\r\n[Layout]\r\nmain=1000x740+0+0\r\n";
    o.env = {{"DISPLAY", fwd.display_name()}};
    Viewer v(x, o);
    std::vector<ImagePut> puts;
    ASSERT_NE(fwd.wait_frame(0, puts, milliseconds(30000)), nullptr) << "no chart frame";
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const Rect area = x.geometry(v.widget_window("draw_w"));
    ASSERT_LT(area.width, kChartW);
    ASSERT_LT(area.height, kChartH);

    // Forty fixes off the chart a second apart, then one on the view where it then stands,
    // clear of the edges and of the playback dialog.
    constexpr int kOff = 40, kEndX = 60, kEndY = 50;
    std::string log = TrackLogHeaderLine(1418000000);
    char time[16];
    for (int k = 0; k < kOff; ++k) {
        std::snprintf(time, sizeof time, "10:00:%02d", k);
        log += TrackLogRecordLine(
            TrackLogRecordText(1, lat_at(edge.cy(k, area.height)), lon_at(edge.cx(k, area.width)), 4.5, 12),
            "12/08/2014", time);
    }
    // Where the view stands after the fixes: its origin moved (in chart pixels) to the last
    // place the clamp allows, in view pixels, along the axis the view followed.
    const bool right = edge.name == std::string("right"), bottom = edge.name == std::string("bottom");
    const int ox = right ? kChartW - area.width : 0, oy = bottom ? kChartH - area.height : 0;
    std::snprintf(time, sizeof time, "10:00:%02d", kOff);
    log += TrackLogRecordLine(
        TrackLogRecordText(1, lat_at(oy + kEndY * kZoom + 1), lon_at(ox + kEndX * kZoom + 1), 4.5, 12),
        "12/08/2014", time);
    log += TrackLogEndLine(1418000000 + kOff + 1);
    const std::string path = work.file("edge.zlog");
    write_file(path, log);

    ASSERT_TRUE(choose_menu(v, "gps", "Track from Log..."));
    const XWindow files = x.wait_window("Select a log file");
    ASSERT_NE(files, 0u) << v.save_screenshot("offchart-nofiles");
    enter_path(x, files, path);
    if (HasFatalFailure()) return;
    const XWindow dialog = x.wait_window(path);
    ASSERT_NE(dialog, 0u) << v.save_screenshot("offchart-nodialog");
    const XWindow warp = v.widget_window("bul.warp", true);
    ASSERT_NE(warp, 0u);
    click_centre(x, x.geometry(warp));   // x10 -> x100
    const size_t before = fwd.image_puts_of_any_width().size();
    click_centre(x, x.geometry(v.widget_window("bul.play", true)));

    ASSERT_TRUE(wait_until([&] { return mark_mismatches(x.capture(area), kGreenMark, kEndX, kEndY) == 0; },
                           milliseconds(30000), milliseconds(5)))
        << v.save_screenshot(std::string("offchart-") + edge.name);
    puts = fwd.image_puts_of_any_width();
    EXPECT_EQ(frames_among(puts, before), edge.frames)
        << "frames drawn for " << kOff << " fixes past the " << edge.name << " edge";
    EXPECT_TRUE(v.running());
}

INSTANTIATE_TEST_SUITE_P(Edges, OffChart, ::testing::ValuesIn(kEdges),
                         [](const ::testing::TestParamInfo<Edge> &i) { return std::string(i.param.name); });

}  // namespace
