// A chart or GeoTIFF changed in place while it is shown: cut short, the next drawing says so
// and the viewer lives on; overwritten with another picture, of the same size or not, the
// next drawing shows it.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace zarn::test;

namespace {

const Rgb kFirst{200, 30, 30}, kSecond{30, 60, 200};

// A PPM of colour c on even columns and white on odd ones: a run per pixel, so the file
// spans many pages and a cut leaves most of them past its end. Views at zoom 4 and 2 show
// only even columns.
std::string ppm(int w, int h, Rgb c)
{
    std::string s = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const Rgb p = x % 2 ? Rgb{255, 255, 255} : c;
            s += char(p.r);
            s += char(p.g);
            s += char(p.b);
        }
    return s;
}

struct Kind {
    const char *name;
    bool chart;           // a chart, else a GeoTIFF
    const char *file;     // the map file
    const char *current;  // what the profile names as the current map
    int second_size;      // the replacing picture's width and height (the first is 600)
};

void PrintTo(const Kind &k, std::ostream *os) { *os << k.name; }

// The map file of `kind` showing colour c, made by the project's encoder or by GDAL.
bool make_map(const Kind &kind, const TempDir &work, const std::string &out, Rgb c, int size, std::string &why)
{
    const std::string in = work.file(std::string("in-") + kind.name + ".ppm");
    write_file(in, ppm(size, size, c));
    RunResult r = kind.chart
                      ? run({ZARN_TOOL_BIN, "kap", "encode", "--ref", "0,0,38.5,-76.5", "--ref",
                             "599,0,38.5,-75.0", "--ref", "0,599,37.0,-76.5", in, out})
                      : run({"gdal_translate", "-q", "-of", "GTiff", in, out});
    why = r.err;
    return r.status == 0;
}

class MapFileChanged : public ::testing::TestWithParam<Kind> {};

}  // namespace

TEST_P(MapFileChanged, CutThenReplacedWhileShown)
{
    const Kind &kind = GetParam();
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    if (!kind.chart && !have_program("gdal_translate"))
        GTEST_SKIP() << "needs gdal_translate";
    TempDir maps, work;
    std::string why;
    const std::string path = maps.file(kind.file);
    ASSERT_TRUE(make_map(kind, work, path, kFirst, 600, why)) << why;
    ASSERT_TRUE(make_map(kind, work, work.file(kind.file), kSecond, kind.second_size, why)) << why;
    const std::string second = read_file(work.file(kind.file));
    write_file(maps.file("map.db"), "");
    write_file(maps.file("map.des"), "Changing\n" + std::string(kind.file) +
                                         "\nDRG\n383000N0763000W, 0, 0\n370000N0750000W, 500, 400\n\n");

    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=" + std::string(kind.current) + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);
    if (const XWindow s = x.find_by_instance("splash")) {
        const Rect r = x.geometry(s);
        x.click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(s); }));
    }
    const Rect view = x.geometry(draw);
    auto colour_at = [&](int px, int py) { return x.capture(Rect{view.x + px, view.y + py, 1, 1}).at(0, 0); };
    ASSERT_TRUE(wait_until([&] { return colour_at(20, 20) == kFirst; })) << v.output();

    const std::vector<XWindow> tools = v.toolbar_buttons();
    ASSERT_EQ(tools.size(), 12u);
    auto press = [&](XWindow b) {
        const Rect r = x.geometry(b);
        x.click(r.x + r.width / 2, r.y + r.height / 2);
        x.move(1015, 760);
    };

    // Cut to a third in place (the same file, as a copy over it or a failing download
    // leaves it), then a drawing: a message, and the viewer goes on.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 3);
    press(tools[8]);   // Zoom In
    const XWindow err = x.wait_window("Error");
    ASSERT_NE(err, 0u) << v.output();
    EXPECT_TRUE(v.running()) << v.output();
    // Damaged (shown as far as it goes), or, where the cut took what the file needs to be
    // opened at all, refused.
    EXPECT_TRUE(wait_until([&] {
        const Image text = x.capture(err);
        return x.find_text(text, "is damaged").has_value() || x.find_text(text, "cannot be read").has_value();
    })) << v.output();
    x.close_window(err);
    ASSERT_TRUE(wait_until([&] { return !x.viewable(err); }));

    // Overwritten in place with the second picture: the next drawing shows it (a picture of
    // another size is opened anew as a map).
    write_file(path, second);
    press(tools[9]);   // Zoom Out
    EXPECT_TRUE(wait_until([&] { return colour_at(20, 20) == kSecond; }))
        << colour_at(20, 20) << "\n" << v.output();
    EXPECT_TRUE(v.running()) << v.output();
    if (HasFailure()) v.save_screenshot(std::string("changed-") + kind.name);
}

INSTANTIATE_TEST_SUITE_P(Kinds, MapFileChanged,
                         ::testing::Values(Kind{"chart", true, "changing.kap", "changing.kap", 600},
                                           Kind{"chart_resized", true, "changing.kap", "changing.kap", 500},
                                           Kind{"geotiff", false, "changing.tif", "map.des", 600},
                                           Kind{"geotiff_resized", false, "changing.tif", "map.des", 500}),
                         [](const auto &info) { return std::string(info.param.name); });
