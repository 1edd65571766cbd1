// An exchange set as NOAA ships it (ENC_ROOT with CATALOG.031 and a folder per cell), listed
// in map.db by its catalogue: File, Open offers it as a folder of its cells, and choosing
// the cell there opens it, titled from its data set record.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

using namespace zarn::test;

namespace {

const char *kCellDir = "enc/US4MD81M";

TEST(EncExchangeSetWindow, FileOpenShowsTheSetAsAFolderOfItsCellsAndOpensTheCellChosen)
{
    if (data_path(kCellDir).empty()) GTEST_SKIP() << "real data not found: " << kCellDir;
    XServer x;
    TempDir cache;
    Viewer::Options o;
    o.env = {{"XDG_CACHE_HOME", cache.path()}};
    o.sections = "[Layout]\r\nmain=600x400+0+0\r\n";
    o.prepare = [](const std::string &home) {
        // The set's cell folder holds links to the real cell's files, a second folder a
        // second cell (the base cell under another name: a set of one cell is listed as that
        // cell alone, as a chart set of one panel is); the catalogue is the set's mark (the
        // cells are found below it, not read from its records).
        namespace fs = std::filesystem;
        const std::string root = home + "/maps/ENC_ROOT";
        fs::create_directories(root + "/US4MD81M");
        fs::create_directories(root + "/US5MD1AA");
        for (const auto &e : fs::directory_iterator(data_path(kCellDir)))
            fs::create_symlink(e.path(), root + "/US4MD81M/" + e.path().filename().string());
        fs::create_symlink(data_path(kCellDir) + "/US4MD81M.000", root + "/US5MD1AA/US5MD1AA.000");
        write_file(root + "/CATALOG.031", "catalogue of the exchange set\n");
        write_file(root + "/README.TXT", "not a cell\n");
        write_file(home + "/maps/map.db", "ENC_ROOT/CATALOG.031 NOAA ENC download\nworld.des The world\n");
    };
    Viewer v(x, o);
    const XWindow main = v.wait_main_window();
    ASSERT_NE(main, 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(main) == std::string("Kelvor Map Viewer - [") + Viewer::kWorldTitle + "]"; }))
        << x.title(main);
    const XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);

    // File, Open...
    x.point_into(draw);
    x.key("ctrl+o");
    const XWindow dialog = x.wait_window("Select a Map");
    ASSERT_NE(dialog, 0u) << v.save_screenshot("enc-set-dialog");
    auto text_at = [&](const std::string &text) {
        std::optional<Rect> at;
        wait_until([&] { return (at = x.find_text(x.capture(dialog), text)).has_value(); }, milliseconds(10000));
        if (at) {
            const Rect d = x.geometry(dialog);
            at->x += d.x;
            at->y += d.y;
        }
        return at;
    };
    // The toolkit counts clicks closer than its multi-click time (200 ms) as one run: a
    // double click on each row, the runs apart.
    auto last = std::chrono::steady_clock::now() - milliseconds(1000);
    auto double_click = [&](const Rect &r) {
        while (std::chrono::steady_clock::now() - last < milliseconds(300)) x.sync();
        for (int i = 0; i < 2; ++i) x.click(r.x + r.width / 2, r.y + r.height / 2);
        last = std::chrono::steady_clock::now();
    };

    // The set is a closed folder under its name: its cell shows once it is opened.
    const auto folder = text_at("NOAA ENC download");
    ASSERT_TRUE(folder) << v.save_screenshot("enc-set-dialog");
    EXPECT_FALSE(x.find_text(x.capture(dialog), "US4MD81M")) << "the folder shows its cells while closed";
    EXPECT_FALSE(x.find_text(x.capture(dialog), "US5MD1AA")) << "the folder shows its cells while closed";
    double_click(*folder);
    const auto cell = text_at("US4MD81M");
    ASSERT_TRUE(cell) << "the folder does not show its cell: " << v.save_screenshot("enc-set-dialog");
    EXPECT_TRUE(text_at("US5MD1AA")) << "the set's second cell is not listed";
    EXPECT_FALSE(x.find_text(x.capture(dialog), "README")) << "a file that is no cell is listed";

    // Choosing the cell opens it (converted on the way) with its data set record's title.
    double_click(*cell);
    EXPECT_TRUE(wait_until([&] { return !x.exists(dialog) || !x.viewable(dialog); }));
    EXPECT_TRUE(wait_until([&] {
        return x.title(main) == "Kelvor Map Viewer - [US4MD81M, edition 31, update 3 (2025-09-23)]";
    }, milliseconds(60000))) << x.title(main) << "\n" << v.output();

    // The map opened is the cell inside the set, as the next start opens it.
    ASSERT_TRUE(v.close().has_value());
    std::string current = v.profile_value("Maps", "current").value_or("");
    std::transform(current.begin(), current.end(), current.begin(), [](unsigned char c) { return std::tolower(c); });
    EXPECT_EQ(current, "enc_root/us4md81m/us4md81m.000") << v.profile();
}

}  // namespace
