// Night on deck: Ctrl+N steps the light day, dusk, night and back; at night a chart shows its
// header's NGT/ colours (as zarn-tool kap decode --palette NGT gives them, which the
// cross-check holds to GDAL's indices), the window turns dark, and the profile keeps the
// choice; back at day the chart's RGB/ colours and the window's own return.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace zarn::test;

namespace {

struct Ppm {
    int width = 0, height = 0;
    std::string rgb;
    Rgb at(int x, int y) const
    {
        const size_t i = (size_t(y) * width + x) * 3;
        return {uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
    }
};

Ppm read_ppm(const std::string &path)
{
    Ppm p;
    const std::string bytes = read_file(path);
    int max = 0, used = 0;
    if (std::sscanf(bytes.c_str(), "P6 %d %d %d%n", &p.width, &p.height, &max, &used) == 3)
        p.rgb = bytes.substr(size_t(used) + 1);
    return p;
}

// Pixels of the view that differ from `ref` taken every 4th pixel from the top-left.
size_t differing(const Image &shot, const Ppm &ref)
{
    size_t bad = 0;
    for (int y = 0; y < shot.height() && y * 4 < ref.height; ++y)
        for (int x = 0; x < shot.width() && x * 4 < ref.width; ++x)
            if (shot.at(x, y) != ref.at(x * 4, y * 4)) ++bad;
    return bad;
}

}  // namespace

TEST(NightLight, CtrlNStepsTheChartAndTheWindowIntoNightAndBack)
{
    const std::string chart = data_path("charts/single/14988_2.KAP");
    if (chart.empty()) GTEST_SKIP() << "real chart not found";
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps, work;
    std::filesystem::create_symlink(chart, maps.file("14988_2.kap"));
    write_file(maps.file("map.db"), "");
    Ppm day, night;
    for (auto [table, out] : {std::pair{"RGB", &day}, std::pair{"NGT", &night}}) {
        const RunResult r = run({ZARN_TOOL_BIN, "kap", "decode", "--palette", table, chart, work.file("c.ppm")});
        ASSERT_EQ(r.status, 0) << r.err;
        *out = read_ppm(work.file("c.ppm"));
        ASSERT_GT(out->width, 0);
    }
    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=14988_2.kap\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const XWindow draw = v.widget_window("draw_w"), menubar = v.widget_window("menuBar");
    ASSERT_NE(draw, 0u);
    ASSERT_NE(menubar, 0u);
    const XWindow scale_bar = v.widget_window("text_3", true);
    ASSERT_NE(scale_bar, 0u);
    const Rect scale = x.geometry(scale_bar);
    if (const XWindow s = x.find_by_instance("splash")) {
        const Rect r = x.geometry(s);
        x.click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(s); }));
    }
    const Rect area = x.geometry(draw), bar = x.geometry(menubar);
    ASSERT_TRUE(wait_until([&] { return differing(x.capture(area), day) == 0; })) << "day colours not shown";
    const Rgb dark{0x18, 0x18, 0x18};
    EXPECT_LT(x.capture(bar).count(dark), size_t(bar.width) * bar.height / 10);

    struct Step {
        const char *light;
        const Ppm *colours;   // null: dusk, only the profile checked
        bool dark_window;
    } steps[] = {{"dusk", nullptr, false}, {"night", &night, true}, {"day", &day, false}};
    for (const Step &s : steps) {
        x.point_into(draw);
        x.key("ctrl+n");
        EXPECT_TRUE(wait_until([&] { return v.profile_value("Charts", "palette") == s.light; })) << s.light;
        if (s.colours) {
            size_t bad = 0;
            EXPECT_TRUE(wait_until([&] { return (bad = differing(x.capture(area), *s.colours)) == 0; }))
                << s.light << ": " << bad << " pixels differ";
        }
        const Image b = x.capture(bar);
        const bool is_dark = b.count(dark) > size_t(bar.width) * bar.height / 2;
        EXPECT_EQ(is_dark, s.dark_window) << s.light;
        // The scale bar is drawn in the window's text colour: black on a dark status bar
        // could not be read at night.
        const Rgb ink = s.dark_window ? Rgb{0xb0, 0x30, 0x20} : s.colours ? Rgb{0, 0, 0} : Rgb{0xe8, 0xe8, 0xe8};
        EXPECT_TRUE(wait_until([&] { return x.capture(scale).count(ink) > 20; }))
            << s.light << ": no scale bar in " << ink << " " << v.save_screenshot("night-scale-bar");
    }
    EXPECT_TRUE(v.running());
}

// A picture map has no colour sets of its own: at night it is shown at a fifth of its
// brightness (each colour of its table), and by day in its own colours again.
TEST(NightLight, APictureIsDimmedAtNightAndItselfByDay)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps;
    std::string xpm = "/* XPM */\nstatic char *pic[] = {\n\"100 100 1 1\",\n\"a c #80c080\",\n";
    for (int y = 0; y < 100; ++y) xpm += "\"" + std::string(100, 'a') + (y < 99 ? "\",\n" : "\"\n");
    write_file(maps.file("pic.xpm"), xpm + "};\n");
    write_file(maps.file("pic.des"), "Picture\npic\n\n450000N1230000W, 0, 0\n440000N1220000W, 100, 100\n\n");
    write_file(maps.file("map.db"), "");
    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=pic.des\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);
    if (const XWindow s = x.find_by_instance("splash")) {
        const Rect r = x.geometry(s);
        x.click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(s); }));
    }
    const Rect area = x.geometry(draw);
    const Rect spot{area.x + 40, area.y + 40, 10, 10};
    const struct {
        int presses;
        Rgb colour;
    } steps[] = {{0, Rgb::hex(0x80c080)}, {2, Rgb{0x80 / 5, 0xc0 / 5, 0x80 / 5}}, {1, Rgb::hex(0x80c080)}};
    for (const auto &s : steps) {
        for (int i = 0; i < s.presses; ++i) {
            x.point_into(draw);
            x.key("ctrl+n");
        }
        EXPECT_TRUE(wait_until([&] { return x.capture(spot).count(s.colour) == 100u; }))
            << s.colour << " wanted, " << x.capture(spot).at(5, 5) << " shown";
    }
}
