// The viewer over a network display: started through a forwarder that counts the waits for a
// reply, the first chart frame comes after fewer than 60 round trips and a zoom after two.
// Each round trip costs its full network delay, so these counts are the start-up and zoom
// times over `ssh -X` or a boat's LAN display.
#include "bench/xforward/x_forwarder.h"
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

using namespace zarn::test;
using zarn::bench::ImagePut;
using zarn::bench::XForwarder;

TEST(NetworkDisplay, TheFirstChartFrameAndAZoomTakeFewRoundTrips)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    const std::string chart = data_path("charts/12205/12205_1.KAP");
    if (chart.empty()) GTEST_SKIP() << "real chart 12205_1 not found";
    XServer x;
    TempDir maps;
    std::filesystem::create_symlink(chart, maps.file("12205_1.KAP"));
    write_file(maps.file("map.db"), "");
    XForwarder fwd(x.display_name(), milliseconds(0));
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=12205_1.kap\r\n[Layout]\r\nmain=1000x740+0+0\r\n";
    o.env = {{"DISPLAY", fwd.display_name()}};
    x.move(995, 735);   // where it rests between the clicks
    Viewer v(x, o);

    std::vector<ImagePut> puts;
    const ImagePut *first = fwd.wait_frame(0, puts, milliseconds(30000));
    ASSERT_NE(first, nullptr) << "no chart frame";
    EXPECT_LT(first->round_trips, 60u);

    ASSERT_TRUE(v.wait_main_window());
    if (const XWindow s = x.find_by_instance("splash")) {
        const Rect g = x.geometry(s);
        x.click(g.x + g.width / 2, g.y + g.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(s); }));
    }
    const std::vector<XWindow> tools = v.toolbar_buttons();
    ASSERT_GE(tools.size(), 10u);
    // Five zooms, in and out by turns, as the user clicks them; the pointer rests off the
    // buttons in between. An event of the pointer's coming and going may reach the viewer late,
    // inside a zoom, on a busy machine: a zoom's count is the median's.
    std::vector<unsigned long> counts;
    for (int i = 0; i < 5; ++i) {
        puts = fwd.image_puts();
        const size_t before = puts.size();
        const unsigned long trips = fwd.round_trips();
        const Rect b = x.geometry(tools[i % 2 == 0 ? 8 : 9]);   // Zoom In, Zoom Out
        x.click(b.x + b.width / 2, b.y + b.height / 2);
        x.move(995, 735);
        const ImagePut *f = fwd.wait_frame(before, puts, milliseconds(30000));
        ASSERT_NE(f, nullptr) << "no frame after zoom " << i;
        counts.push_back(f->round_trips - trips);
    }
    std::sort(counts.begin(), counts.end());
    EXPECT_LE(counts[2], 2u) << "round trips per zoom, sorted: " << counts[0] << " " << counts[1]
                             << " " << counts[2] << " " << counts[3] << " " << counts[4];
}
