// The electronic chart cell in the real viewer: opened from [Maps] current (converted on the
// way), titled from its data set record, drawn with each depth band in its shade and land in
// land's at random positions (seed printed), and a click in query mode on a light lists it.
#include "enc/cache.h"
#include "tests/harness/harness.h"
#include "tests/window/enc_cell_viewer.h"
#include "tests/testutil/enc_positions.h"
#include "tests/testutil/fresh_random.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

using namespace zarn::test;

namespace {

const char *const kCellDir = kEncCellDir;

TEST(EncChartWindow, TheCellOpensTitledDrawnInItsBandsShadesAndAClickInQueryModeListsALight)
{
    if (data_path(kCellDir).empty()) GTEST_SKIP() << "real data not found: " << kCellDir;
    XServer x;
    TempDir cache;
    Viewer::Options o = EncCellViewerOptions(cache);
    o.general = {"units=metric"};
    Viewer v(x, o);
    const XWindow main = v.wait_main_window();
    ASSERT_NE(main, 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(main).find("US4MD81M, edition 31, update 3 (2025-09-23)") != std::string::npos; }))
        << x.title(main) << "\n" << v.output();
    XWindow draw = 0;
    ASSERT_TRUE(wait_until([&] { return (draw = v.widget_window("draw_w")) != 0; }));
    x.move(1015, 760);

    // The same cell as the viewer reads it, from the cache it made.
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
    const ::Rgb land = ChartRgb(ChartPalette::day, kLand);
    Image shot;
    ASSERT_TRUE(wait_until([&] {
        shot = x.capture(area);
        return shot.count({land.r, land.g, land.b}) > 1000;
    })) << v.save_screenshot("enc-window");

    auto rng = fresh_random("enc-window-bands");
    int inked = 0;
    for (int band : {kShallow, kMedium, kLand}) {
        const auto positions = enc_clear_positions(cell, view, band, rng, 12, 3000);
        EXPECT_GE(positions.size(), 5u) << "too few clear positions of colour " << band << " to check";
        const ::Rgb want = ChartRgb(ChartPalette::day, static_cast<ChartColour>(band));
        for (const auto &[px, py] : positions) {
            const zarn::test::Rgb got = shot.at(px, py);
            // Names are drawn in the X fonts, black on a white shadow, wherever their
            // object's middle lies: their ink may cover a clear position, nothing else may.
            if ((got.r == 0 && got.g == 0 && got.b == 0) || (got.r == 255 && got.g == 255 && got.b == 255)) {
                ++inked;
                continue;
            }
            EXPECT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                << "pixel " << px << "," << py << " is " << got << " where colour " << band << " belongs";
        }
    }
    EXPECT_LT(inked, 8) << "names cover too many of the positions";

    // The safety contour set to 4 m in Chart Depths...: shallow water from 4 m down is
    // shaded as water beyond the safety contour at once.
    std::vector<std::pair<int, int>> moved;
    for (const auto &[px, py] : enc_clear_positions(cell, view, kShallow, rng, 40, 800))
        for (const auto &p : EncPick(cell, view, px + 0.5, py + 0.5, 0)) {
            const EncObject &o = cell.objects[p.object];
            const std::string *d = cell.attr(o, "DRVAL1");
            if (cell.classes[o.cls].acronym == "DEPARE" && d && std::atof(d->c_str()) >= 4) moved.push_back({px, py});
        }
    ASSERT_GE(moved.size(), 3u) << "no clear shallow water of 4 m and more to watch";
    auto menu_item = [&](const char *label) {
        const XWindow menu = v.widget_window("view");
        ASSERT_NE(menu, 0u);
        const Rect mr = x.geometry(menu);
        x.click(mr.x + mr.width / 2, mr.y + mr.height / 2);
        XWindow item = 0;
        ASSERT_TRUE(wait_until([&] {
            item = v.widget_window(label, true);
            return item && x.viewable(item);
        })) << label;
        const Rect ir = x.geometry(item);
        x.click(ir.x + ir.width / 2, ir.y + ir.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(item); }));
    };
    ASSERT_NO_FATAL_FAILURE(menu_item("Chart Depths..."));
    XWindow safety = 0, ok = 0;
    ASSERT_TRUE(wait_until([&] {
        const auto fields = v.widgets(true).find_all("depth");
        const WidgetInfo *b = v.widgets().find("chartDepths.ok");
        if (fields.size() != 3 || !b || !x.viewable(fields[1]->window)) return false;
        safety = fields[1]->window;
        ok = b->window;
        return true;
    })) << v.save_screenshot("enc-depths");
    const Rect sr = x.geometry(safety);
    x.click(sr.x + sr.width - 3, sr.y + sr.height / 2);
    x.key("End");
    for (int i = 0; i < 4; ++i) x.key("BackSpace");
    x.type("4");
    const Rect okr = x.geometry(ok);
    x.click(okr.x + okr.width / 2, okr.y + okr.height / 2);
    x.move(1015, 760);
    const ::Rgb medium = ChartRgb(ChartPalette::day, kMedium);
    ASSERT_TRUE(wait_until([&] {
        const Image now = x.capture(area);
        for (const auto &[px, py] : moved) {
            const zarn::test::Rgb got = now.at(px, py);
            const bool ink = (got.r == 0 && got.g == 0 && got.b == 0) || (got.r == 255 && got.g == 255 && got.b == 255);
            if (!ink && !(got.r == medium.r && got.g == medium.g && got.b == medium.b)) return false;
        }
        return true;
    })) << v.save_screenshot("enc-safety-moved");
    EXPECT_EQ(v.profile_value("Charts", "safety_contour"), std::optional<std::string>("4")) << v.profile();

    // Query mode from the View menu, then a click on a light.
    const XWindow menu = v.widget_window("view");
    ASSERT_NE(menu, 0u);
    const Rect mr = x.geometry(menu);
    x.click(mr.x + mr.width / 2, mr.y + mr.height / 2);
    XWindow item = 0;
    ASSERT_TRUE(wait_until([&] {
        item = v.widget_window("Query Chart Objects", true);
        return item && x.viewable(item);
    }));
    const Rect ir = x.geometry(item);
    x.click(ir.x + ir.width / 2, ir.y + ir.height / 2);
    ASSERT_TRUE(wait_until([&] { return !x.viewable(item); }));
    double lx, ly;
    view.to_pixel(38.6492945, -76.4149556, &lx, &ly);   // Mo(A) 8s
    ASSERT_TRUE(lx > 0 && ly > 0 && lx < view.width && ly < view.height) << lx << "," << ly;
    x.click(area.x + static_cast<int>(lx), area.y + static_cast<int>(ly));
    const XWindow report = x.wait_window("Chart objects");
    EXPECT_NE(report, 0u) << v.save_screenshot("enc-query");
}

// A cell that cannot be shown, or only without its updates, says so in the error dialog and
// the viewer goes on.
TEST(EncChartWindow, ADamagedCellADirectoryOfACellsNameAndAMissingUpdateAreTold)
{
    if (data_path(kCellDir).empty()) GTEST_SKIP() << "real data not found: " << kCellDir;
    struct Row {
        const char *what, *current, *line, *reason;
    } rows[] = {
        {"cut short", "CUT00001.000", "Can't read the chart cell", "CUT00001.000"},
        {"a directory", "DIR00001.000", "Can't read the chart cell", "is a directory, not a chart cell"},
        {"an update missing", "US4MD81M.000", "update US4MD81M.002 is missing", nullptr},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        XServer x;
        TempDir cache;
        Viewer::Options o;
        o.env = {{"XDG_CACHE_HOME", cache.path()}};
        o.sections = std::string("[Maps]\r\ncurrent=") + r.current + "\r\n";
        o.prepare = [](const std::string &home) {
            const std::string maps = home + "/maps/";
            for (const auto &e : std::filesystem::directory_iterator(data_path(kCellDir)))
                if (e.path().filename() != "US4MD81M.002")
                    std::filesystem::create_symlink(e.path(), maps + e.path().filename().string());
            write_file(maps + "CUT00001.000", read_file(data_path(kCellDir) + "/US4MD81M.000").substr(0, 100000));
            std::filesystem::create_directory(maps + "DIR00001.000");
        };
        Viewer v(x, o);
        ASSERT_NE(v.wait_main_window(), 0u) << v.output();
        const XWindow err = x.wait_window("Error");
        ASSERT_NE(err, 0u) << v.output();
        auto shows = [&](const std::string &text) {
            return wait_until([&] { return x.find_text(x.capture(x.geometry(err)), text).has_value(); });
        };
        EXPECT_TRUE(shows(r.line)) << v.save_screenshot("enc-message");
        if (r.reason) {
            EXPECT_TRUE(shows(r.reason)) << v.save_screenshot("enc-message");
        }
        EXPECT_TRUE(v.running()) << v.output();
    }
}

}  // namespace
