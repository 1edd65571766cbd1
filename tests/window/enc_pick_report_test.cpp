// The pick report as the user reads it: in query mode a click on a lighted buoy of the real
// cell opens the report, whose text (read back from the dialog's text widget) names the buoy
// first, with its attributes in words, then the light it carries.
#include "enc/cache.h"
#include "enc/pick.h"
#include "tests/harness/harness.h"
#include "tests/window/enc_cell_viewer.h"
#include "tests/window/gps_screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

using namespace zarn::test;

namespace {

const char *const kCellDir = kEncCellDir;

TEST(EncPickReportWindow, AClickOnALightedBuoyShowsItsReportBuoyFirstInWords)
{
    if (data_path(kCellDir).empty()) GTEST_SKIP() << "real data not found: " << kCellDir;
    XServer x;
    TempDir cache;
    Viewer::Options o = EncCellViewerOptions(cache);
    Viewer v(x, o);
    const XWindow main = v.wait_main_window();
    ASSERT_NE(main, 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(main).find("US4MD81M, edition 31") != std::string::npos; }))
        << x.title(main) << "\n" << v.output();
    const XWindow draw = v.widget_window("draw_w", true);
    ASSERT_NE(draw, 0u);

    // Where the viewer puts the buoy: the cell (from the cache it made) in the opening view.
    setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    EncCell cell;
    std::string why;
    ASSERT_TRUE(EncOpenCell(v.maps_dir() + "/US4MD81M.000", cell, why)) << why;
    const Rect area = x.geometry(draw);
    ChartView view;
    view.cell_scale = cell.scale;
    view.width = area.width;
    view.height = area.height;
    view.lat = (cell.south + double(cell.north)) * 0.5e-7;
    view.lon = (cell.west + double(cell.east)) * 0.5e-7;
    // Choptank River Lighted Buoy 9, as OGR reads it: a green pillar buoy, port hand.
    const double lat = 38.6384083, lon = -76.3370917;
    double bx, by;
    view.to_pixel(lat, lon, &bx, &by);
    ASSERT_TRUE(bx > 10 && by > 10 && bx < view.width - 10 && by < view.height - 10) << bx << "," << by;

    ASSERT_TRUE(choose_menu(v, "view", "Query Chart Objects"));
    // The menu holds the pointer until it has gone: a click before then only closes it.
    const XWindow item = v.widget_window("Query Chart Objects");
    ASSERT_TRUE(wait_until([&] { return !x.viewable(item); })) << "the View menu stays";
    x.click(area.x + static_cast<int>(bx), area.y + static_cast<int>(by));
    const XWindow report = x.wait_window("Chart objects");
    ASSERT_NE(report, 0u) << v.save_screenshot("enc-pick-report");

    // The report's text as a user takes it: a click into the text, Select All (Ctrl+/),
    // and the selection read as a paste reads it.
    const WidgetInfo *text = nullptr;
    ASSERT_TRUE(wait_until([&] {
        text = v.widgets(true).find("chartQuery.textSW.text");
        return text && text->window > 2 && x.viewable(text->window);
    })) << "no text in the report: " << v.save_screenshot("enc-pick-report");
    const Rect tr = x.geometry(text->window);
    x.click(tr.x + tr.width / 2, tr.y + tr.height / 2);
    x.key("ctrl+slash");
    std::optional<std::string> shown;
    ASSERT_TRUE(wait_until([&] { return (shown = x.primary_selection()) && shown->size() > 20; }))
        << "the report's text cannot be selected: " << v.save_screenshot("enc-pick-report");
    const std::string &t = *shown;

    // The clicked position, then the buoy's paragraph first, in words, then its light.
    double rlat = 0, rlon = 0;
    ASSERT_EQ(std::sscanf(t.c_str(), "%lf %lf", &rlat, &rlon), 2) << t;
    EXPECT_NEAR(rlat, lat, 5e-4) << t;
    EXPECT_NEAR(rlon, lon, 5e-4) << t;
    const size_t first = t.find("\n\n");
    ASSERT_NE(first, std::string::npos) << t;
    const std::string buoy = t.substr(first + 2, t.find('\n', first + 2) - first - 2);
    EXPECT_EQ(buoy.rfind("Buoy, lateral: ", 0), 0u) << t;
    for (const char *word : {"Choptank River Lighted Buoy 9", "green", "pillar", "port-hand"})
        EXPECT_NE(buoy.find(word), std::string::npos) << "\"" << word << "\" missing from: " << buoy;
    const size_t light = t.find("\nLight: ");
    ASSERT_NE(light, std::string::npos) << t;
    EXPECT_GT(light, first + 2 + buoy.size() - 1) << t;
    for (const char *word : {"colour green", "flashing", "signal period 4 s", "(Fl G 4s)"})
        EXPECT_NE(t.find(word, light), std::string::npos) << "\"" << word << "\" missing from the light: " << t;
}

}  // namespace
