// The default world vector map as a user meets it: it opens by itself, zooms in, out and out
// four times through the toolbar and the View menu, zooms to a dragged rectangle, re-centres
// on a click, shows the grid once it is switched on, and shows lakes as water on both sides
// of a border. The map data is the set-up's build of the real world, lake, US and city data
// (scripts/make-vmap.sh); a first run without a profile uses the installed copy.
#include "base/data_dir.h"
#include "tests/harness/harness.h"
#include "print/ps_document.h"
#include "vector/projection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <filesystem>
#include <memory>

#include <X11/Xlib.h>   // after gtest: its macros clash with gtest's names

using namespace zarn::test;

namespace {

const std::string kBuiltData = std::string(ZARN_BINARY_DIR) + "/vmap/data";
const std::string kBuiltMaps = std::string(ZARN_BINARY_DIR) + "/vmap/maps";
const Rgb kLand{242, 238, 222}, kSea{188, 208, 240}, kBackground{0xd6, 0xe3, 0xff}, kGrid{128, 150, 190},
          kCoast{96, 84, 72};
const char *const kWorldTitle = "Kelvor Map Viewer - [World]";

// Colours a TrueColor screen shows exactly; a few neighbours are accepted for dithering-free
// nearest colours on other visuals.
bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) <= 6; }

class VectorMapTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        // Skipped here, in SetUp: a skip inside a helper would let the test body go on.
        if (!file_exists(kBuiltData + "/index") || !file_exists(kBuiltMaps + "/world.des"))
            GTEST_SKIP() << "no default vector map at " << kBuiltData << " (scripts/make-vmap.sh)";
        x = std::make_unique<XServer>();
    }

    // The viewer with a profile naming the built world data; the current map is the default.
    void start(const std::vector<std::string> &general = {})
    {
        if (!file_exists(kBuiltData + "/index") || !file_exists(kBuiltMaps + "/world.des"))
            GTEST_SKIP() << "no default vector map at " << kBuiltData << " (scripts/make-vmap.sh)";
        std::filesystem::copy_file(kBuiltMaps + "/world.des", maps.file("world.des"));
        write_file(maps.file("map.db"), "world.des World (vector map)\n");
        Viewer::Options o;
        o.world_map = false;
        std::string gen = "[General]\r\nmapdir=" + maps.path() + "\r\nvmapdir=" + kBuiltData + "/\r\n";
        for (const auto &g : general) gen += g + "\r\n";
        o.profile_text = gen + "[Layout]\r\nmain=1000x700+0+0\r\n";
        launch(o);
    }

    // The viewer on a description of the same data bounded by two positions (written as the
    // description writes them), with more profile sections.
    void start_on(const std::string &title, const std::string &corner1, const std::string &corner2,
                  const std::string &sections)
    {
        write_file(maps.file("view.des"), title + "\n\n\n" + corner1 + ", 0, 0\n" + corner2 + ", 0, 0\n\n");
        write_file(maps.file("map.db"), "view.des " + title + " (vector map)\n");
        Viewer::Options o;
        o.world_map = false;
        o.profile_text = "[General]\r\nmapdir=" + maps.path() + "\r\nvmapdir=" + kBuiltData +
                         "/\r\n[Maps]\r\ncurrent=view.des\r\n[Layout]\r\nmain=1000x700+0+0\r\n" + sections;
        launch(o, "Kelvor Map Viewer - [" + title + "]");
    }

    void launch(const Viewer::Options &o, const std::string &title = kWorldTitle)
    {
        viewer = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(viewer->wait_main_window(), 0u) << viewer->output();
        ASSERT_TRUE(wait_until([&] { return x->title(viewer->main_window()) == title; }))
            << x->title(viewer->main_window()) << "\n" << viewer->output();
        ASSERT_TRUE(wait_until([&] { return viewer->widget_window("draw_w") != 0; }));
        draw = viewer->widget_window("draw_w");
        if (const XWindow s = x->find_by_instance("splash")) {
            const Rect r = x->geometry(s);
            x->click(r.x + r.width / 2, r.y + r.height / 2);
            ASSERT_TRUE(wait_until([&] { return !x->viewable(s); })) << "the splash stays";
        }
        const std::vector<XWindow> tools = viewer->toolbar_buttons();
        ASSERT_EQ(tools.size(), 12u);
        zoom_in_button = tools[8];
        zoom_out_button = tools[9];
        park();
        ASSERT_TRUE(wait_until([&] { return share(view_image(), kLand) > 0.05; }))
            << "no land drawn\n" << viewer->output();
    }

    Rect view() { return x->geometry(draw); }
    Image view_image() { return x->capture(view()); }
    static double share(const Image &img, Rgb c)
    {
        return double(img.count_if([&](Rgb p) { return near(p, c); })) / (double(img.width()) * img.height());
    }
    void park() { x->move(1015, 760); }

    void press(XWindow button)
    {
        const Rect r = x->geometry(button);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        park();
    }

    // Picks a menu item of a menu bar cascade with the pointer; for an item that leaves the
    // map as it is, waits until the map is whole again where the menu lay.
    void menu_item(const std::string &cascade, const std::string &item, bool keeps_map = true)
    {
        const Image before = view_image();
        const XWindow c = viewer->widget_window(cascade);
        ASSERT_NE(c, 0u);
        const Rect cr = x->geometry(c);
        x->click(cr.x + cr.width / 2, cr.y + cr.height / 2);
        XWindow w = 0;
        ASSERT_TRUE(wait_until([&] {
            w = viewer->widget_window(item, true);
            return w && x->viewable(w);
        })) << "no menu item " << item;
        const Rect r = x->geometry(w);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(w); }));
        park();
        if (keeps_map) {
            ASSERT_TRUE(wait_until([&] { return view_image() == before; })) << "the map was not repainted";
        }
    }

    // Waits for a drawing that differs from `before` and stays (two captures agree).
    Image wait_change(const Image &before)
    {
        Image now;
        EXPECT_TRUE(wait_until([&] {
            const Image a = view_image();
            if (a == before) return false;
            now = view_image();
            return now == a;
        })) << "the view did not change";
        return now;
    }

    // Waits until the view shows exactly `expected` (the drawing is deterministic).
    ::testing::AssertionResult shows(const Image &expected)
    {
        if (wait_until([&] { return view_image() == expected; })) return ::testing::AssertionSuccess();
        viewer->save_screenshot("vector-map");
        return ::testing::AssertionFailure() << "the view never showed the expected map";
    }

    std::unique_ptr<XServer> x;
    TempDir maps;
    std::unique_ptr<Viewer> viewer;
    XWindow draw = 0, zoom_in_button = 0, zoom_out_button = 0;
};

TEST_F(VectorMapTest, TheDefaultWorldMapShowsLandSeaAndCities)
{
    start();
    const Image world = view_image();
    // The whole globe on the background: land, sea inside the globe, background outside.
    EXPECT_GT(share(world, kLand), 0.10);
    EXPECT_GT(share(world, kSea), 0.15);
    EXPECT_GT(share(world, kBackground), 0.10);
    // The corners lie outside the globe.
    EXPECT_TRUE(near(world.at(2, 2), kBackground)) << world.at(2, 2);
    EXPECT_TRUE(near(world.at(world.width() - 3, world.height() - 3), kBackground));
    // City labels: black text with its white shadow.
    EXPECT_GT(world.dark_pixels(), 200u);
    EXPECT_EQ(viewer->output().find("incorrect syntax"), std::string::npos);
}

TEST_F(VectorMapTest, ZoomInOutAndOutFourTimesComeBackToTheSameMap)
{
    start();
    const Image world = view_image();
    press(zoom_in_button);
    const Image in1 = wait_change(world);
    // Half the spans: no pole is in view, so the globe is not drawn and the sea is the
    // window's background.
    EXPECT_EQ(share(in1, kSea), 0.0);
    EXPECT_GT(share(in1, kLand), share(world, kLand));
    press(zoom_in_button);
    const Image in2 = wait_change(in1);
    press(zoom_out_button);
    EXPECT_TRUE(shows(in1));
    press(zoom_in_button);
    EXPECT_TRUE(shows(in2));
    menu_item("view", "Out 4 Mag", false);
    EXPECT_TRUE(shows(world));
}

TEST_F(VectorMapTest, ADraggedRectangleZoomsAndAClickRecentres)
{
    start();
    const Rect v = view();
    const Image world = view_image();
    // A rectangle around the middle of the map: the view then shows a quarter of the width.
    const int cx = v.x + v.width / 2, cy = v.y + v.height / 2;
    x->drag(cx - v.width / 8, cy - v.height / 8, cx + v.width / 8, cy + v.height / 8);
    park();
    // No pole in view: the sea is the background. Until the zoom is drawn the view holds the
    // world with the rubber band over it, steady for as long as the drawing is held up.
    Image zoomed;
    EXPECT_TRUE(wait_until([&] {
        zoomed = view_image();
        return !(zoomed == world) && share(zoomed, kSea) == 0.0 && view_image() == zoomed;
    })) << "sea share " << share(zoomed, kSea);
    EXPECT_GT(share(zoomed, kLand), 0.05);
    // A click re-centres: what lay at the click now lies at the centre of the view.
    const int px = v.width / 4, py = v.height / 2;
    const Rgb under = zoomed.at(px, py);
    x->click(v.x + px, v.y + py);
    park();
    const Image panned = wait_change(zoomed);
    EXPECT_TRUE(near(panned.at(v.width / 2, v.height / 2), under)
                || near(panned.at(v.width / 2 + 1, v.height / 2), under))
        << panned.at(v.width / 2, v.height / 2) << " vs " << under;
}

TEST_F(VectorMapTest, TheGridShowsAndHidesAtOnceWhenSwitched)
{
    start();
    const Image world = view_image();
    EXPECT_LT(share(world, kGrid), 0.001);
    menu_item("options", "Show Grids", false);
    // Waited for by what it shows: the menu going away changes the view first.
    Image with_grid;
    EXPECT_TRUE(wait_until([&] {
        with_grid = view_image();
        return share(with_grid, kGrid) > 0.002 && view_image() == with_grid;
    })) << "grid share " << share(with_grid, kGrid);
    menu_item("options", "Show Grids", false);
    EXPECT_TRUE(shows(world));
    EXPECT_EQ(viewer->profile_value("General", "grid"), "off");
}

// Natural Earth's countries run on through the Great Lakes; only the US data stop at the
// shore. The lakes are drawn as water over the land: both halves of Lake Superior show the
// water colour, the island in the Canadian half and the land around the lake do not.
TEST_F(VectorMapTest, LakeSuperiorIsWaterOnBothSidesOfTheBorder)
{
    // The lake across the view, centred on 48N 87W; no city labels over the points looked at.
    const double lat1 = 49.5, lon1 = -91, lat2 = 46.5, lon2 = -83;
    start_on("Lake Superior", "493000.0N0910000W", "463000.0N0830000W", "[dataset:CITIES]\r\nscale=-:X\r\n");
    const Image img = view_image();
    // Where each position lies in the view: the vector projection of this view and window.
    VectorMap m;
    m.centerLat = float((lat1 + lat2) / 2);
    m.centerLon = float((lon1 + lon2) / 2);
    m.latSpan = float(lat1 - lat2);
    m.lonSpan = float(lon2 - lon1);
    m.width = img.width();
    m.height = img.height();
    SetupProjection(m);
    struct Place {
        const char *what;
        double lat, lon;
        Rgb colour;
    };
    const Place places[] = {
        {"the Canadian half of the lake", 48.0, -87.0, kBackground},
        {"the US half of the lake", 47.0, -86.5, kBackground},
        {"the Canadian half off Thunder Bay", 48.5, -88.0, kBackground},
        {"Michipicoten Island in the Canadian half", 47.76, -85.78, kLand},
        {"Ontario north of the lake", 49.3, -86.0, kLand},
        {"Michigan south of the lake", 46.6, -89.0, kLand},
    };
    auto pixel = [&](double lat, double lon) {
        int px = 0, py = 0;
        LatLonToPixel(m, int32_t(lat * 1e6), int32_t(lon * 1e6), &px, &py);
        return std::pair<int, int>(px, py);
    };
    for (const Place &p : places) {
        const auto [px, py] = pixel(p.lat, p.lon);
        ASSERT_TRUE(px >= 0 && py >= 0 && px < img.width() && py < img.height()) << p.what;
        EXPECT_TRUE(near(img.at(px, py), p.colour)) << p.what << " at (" << px << ", " << py << ") shows "
                                                   << img.at(px, py) << ", not " << p.colour;
    }
    // The border still crosses the water, in the countries' outline colour, between the two
    // halves.
    const auto [ux, uy] = pixel(47.0, -86.5);
    const auto [cx, cy] = pixel(48.0, -87.0);
    bool border = false;
    for (int k = 0; k <= 100 && !border; ++k)
        border = near(img.at(ux + (cx - ux) * k / 100, uy + (cy - uy) * k / 100), kCoast);
    EXPECT_TRUE(border) << "no border across the lake";
    if (HasFailure()) viewer->save_screenshot("lake-superior");
}

TEST_F(VectorMapTest, AFirstRunWithoutAProfileShowsTheInstalledWorld)
{
    Viewer::Options o;
    o.write_profile = false;
    o.make_maps = false;
    o.world_map = false;
    std::string installed = DataDir() + "/maps";
    // scripts/package-check.sh names a root the Debian package was installed into: the
    // package's viewer runs there as an ordinary user, on the package's own data.
    const char *root = std::getenv("ZARN_INSTALLED_ROOT");
    if (root && *root) {
        installed = std::string(root) + "/usr/share/zarn/maps";
        o.program = "/usr/sbin/chroot";
        // The harness's own options go after the viewer's name, not chroot's.
        o.splash = true;
        o.args = {"--userspec=nobody:nogroup", root, "/usr/bin/zarn", "-xrm", "*splashTime: 0"};
        o.env = {{"HOME", "/tmp/zarn-home"}, {kDataDirVariable, ""}};
        o.help_file = false;
        ASSERT_TRUE(file_exists(installed + "/world.des") && file_exists(installed + "/vmap/index"))
            << "the package installed no world map at " << installed;
    } else if (!file_exists(installed + "/world.des") || !file_exists(installed + "/vmap/index")) {
        GTEST_SKIP() << "the default vector map is not installed at " << installed;
    }
    launch(o);
    EXPECT_GT(share(view_image(), kSea), 0.10);
    if (root && *root)
        std::printf("screenshot: %s\n", viewer->save_screenshot("installed-first-run").c_str());
}

}  // namespace

// Zoomed out three times from the Great Lakes, a pole comes into view: the oceans stay sea
// (no country drawn as a bar across the window), and printed, the page shows the same.
TEST_F(VectorMapTest, TheWorldZoomedOutFromTheGreatLakesKeepsItsSeasOnScreenAndOnPaper)
{
    TempDir out;
    const std::string ps = out.file("lakes.ps");
    start_on("Great Lakes", "490000.0N0930000W", "410000.0N0750000W",
             "[dataset:CITIES]\r\nscale=-:X\r\n[Printing]\r\nfilename=" + ps + "\r\n");
    Image img = view_image();
    for (int i = 0; i < 3; ++i) {
        press(zoom_out_button);
        img = wait_change(img);
    }
    viewer->save_screenshot("world-out-3-from-great-lakes");
    // Where each position lies: the view after three doublings of the spans.
    VectorMap m;
    m.centerLat = 45;
    m.centerLon = -84;
    m.latSpan = 8 * 8;
    m.lonSpan = 8 * 18;
    m.width = img.width();
    m.height = img.height();
    SetupProjection(m);
    struct Place {
        const char *what;
        double lat, lon;
        bool sea;
    };
    const Place places[] = {
        {"the North Atlantic", 40, -45, true},   {"Hudson Bay", 60, -85, true},
        {"the Arctic Ocean", 80, -150, true},    {"the Labrador Sea", 58, -55, true},
        {"the Gulf of Mexico", 25, -90, true},   {"Ontario", 50, -85, false},
        {"Greenland", 72, -40, false},           {"the Barren Lands", 62, -100, false},
    };
    auto is_sea = [](Rgb c) { return near(c, kSea) || near(c, kBackground); };
    for (const Place &p : places) {
        int px = 0, py = 0;
        LatLonToPixel(m, int32_t(p.lat * 1e6), int32_t(p.lon * 1e6), &px, &py);
        ASSERT_TRUE(px >= 0 && py >= 0 && px < img.width() && py < img.height()) << p.what;
        EXPECT_EQ(is_sea(img.at(px, py)), p.sea) << p.what << " at (" << px << ", " << py << ") shows " << img.at(px, py);
    }

    x->point_into(draw);
    x->key("ctrl+p");
    ASSERT_TRUE(wait_until([&] { return file_exists(ps) && read_file(ps).find("%%Trailer") != std::string::npos; }))
        << viewer->output();
    const PageFit fit = fit_page(img.width(), img.height(), 0, false);
    const double dpi = img.width() / fit.sx;
    const char *shots = std::getenv("ZARN_SHOT_DIR");
    const std::string png = (shots && *shots ? std::string(shots) : out.path()) + "/printed-world-out-3-from-great-lakes.png";
    const RunResult r = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r" + std::to_string(dpi),
                             "-sOutputFile=" + png, ps});
    ASSERT_EQ(r.status, 0) << r.err;
    const RunResult p = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r" + std::to_string(dpi),
                             "-sOutputFile=" + out.file("page.ppm"), ps});
    ASSERT_EQ(p.status, 0) << p.err;
    PpmImage page;
    ASSERT_TRUE(parse_ppm(read_file(out.file("page.ppm")), page));
    const int left = int(fit.tx * dpi + 0.5), top = page.height - int((fit.ty + fit.sy) * dpi + 0.5);
    for (const Place &pl : places) {
        int px = 0, py = 0;
        LatLonToPixel(m, int32_t(pl.lat * 1e6), int32_t(pl.lon * 1e6), &px, &py);
        const unsigned char *c = page.at(left + px, top + py);
        EXPECT_EQ(is_sea(Rgb{c[0], c[1], c[2]}), pl.sea) << "printed: " << pl.what;
    }
}

// The Great Lakes printed: both halves of each lake print as water (the US halves are the
// page's background, which the print fills), as they show on the screen.
TEST_F(VectorMapTest, ThePrintedGreatLakesAreWaterOnBothSides)
{
    TempDir out;
    const std::string ps = out.file("lakes.ps");
    start_on("Great Lakes", "490000.0N0930000W", "410000.0N0750000W",
             "[dataset:CITIES]\r\nscale=-:X\r\n[Printing]\r\nfilename=" + ps + "\r\n");
    const Image img = view_image();
    x->point_into(draw);
    x->key("ctrl+p");
    ASSERT_TRUE(wait_until([&] { return file_exists(ps) && read_file(ps).find("%%Trailer") != std::string::npos; }))
        << viewer->output();
    const PageFit fit = fit_page(img.width(), img.height(), 0, false);
    const double dpi = img.width() / fit.sx;
    const char *shots = std::getenv("ZARN_SHOT_DIR");
    const std::string png = (shots && *shots ? std::string(shots) : out.path()) + "/printed-great-lakes.png";
    ASSERT_EQ(run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=png16m", "-r" + std::to_string(dpi),
                   "-sOutputFile=" + png, ps}).status, 0);
    ASSERT_EQ(run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r" + std::to_string(dpi),
                   "-sOutputFile=" + out.file("page.ppm"), ps}).status, 0);
    PpmImage page;
    ASSERT_TRUE(parse_ppm(read_file(out.file("page.ppm")), page));
    const int left = int(fit.tx * dpi + 0.5), top = page.height - int((fit.ty + fit.sy) * dpi + 0.5);
    VectorMap m;
    m.centerLat = 45;
    m.centerLon = -84;
    m.latSpan = 8;
    m.lonSpan = 18;
    m.width = img.width();
    m.height = img.height();
    SetupProjection(m);
    struct Place {
        const char *what;
        double lat, lon;
    };
    for (const Place &pl : {Place{"Lake Michigan", 44.0, -87.0}, Place{"Lake Superior, US half", 47.0, -86.5},
                            Place{"Lake Superior, Canadian half", 48.0, -87.0}, Place{"Lake Erie, US half", 41.8, -81.6},
                            Place{"Lake Huron, Canadian half", 45.0, -82.0}}) {
        int px = 0, py = 0;
        LatLonToPixel(m, int32_t(pl.lat * 1e6), int32_t(pl.lon * 1e6), &px, &py);
        const unsigned char *c = page.at(left + px, top + py);
        EXPECT_TRUE(near(Rgb{c[0], c[1], c[2]}, img.at(px, py))) << pl.what << ": " << Rgb{c[0], c[1], c[2]}
                                                                 << " printed, " << img.at(px, py) << " shown";
        EXPECT_TRUE(near(img.at(px, py), kBackground)) << pl.what << " on the screen";
    }
}

// The scale bar's distance and unit are read whole, however long the number: "3300.0 mi",
// not "3300.0 m", which reads as metres.
TEST_F(VectorMapTest, TheScaleBarsUnitIsNeverCutOff)
{
    struct Case {
        const char *units, *unit;
    };
    for (const Case &c : {Case{"english", "mi"}, Case{"nautical", "nm"}, Case{"metric", "Km"}}) {
        SCOPED_TRACE(c.units);
        viewer.reset();
        std::filesystem::remove(maps.file("world.des"));
        start({std::string("units=") + c.units});
        const XWindow bar = viewer->widget_window("text_3");
        ASSERT_NE(bar, 0u);
        const Rect r = x->geometry(bar);
        // The field's own frame left out: what is drawn inside it.
        EXPECT_TRUE(wait_until([&] {
            return x->find_text(x->capture(Rect{r.x + 2, r.y, r.width - 4, r.height}), c.unit).has_value();
        })) << viewer->save_screenshot(std::string("scale-bar-") + c.units);
    }
}

// At dusk and night the vector map is dimmed by the rule the other maps follow (dusk half,
// night a fifth of each colour): every land, sea and background pixel of the day's drawing
// shows its dimmed colour, and the day's drawing comes back whole by day.
TEST_F(VectorMapTest, DuskAndNightDimTheLandSeaAndBackgroundByTheMapsRule)
{
    start();
    const Image day = view_image();
    const Rgb known[] = {kLand, kSea, kBackground};
    for (Rgb c : known) ASSERT_GT(day.count(c), size_t(day.width()) * day.height() / 20) << c;
    struct Step {
        const char *light;
        unsigned divisor;
    } steps[] = {{"dusk", 2}, {"night", 5}, {"day", 1}};
    for (const Step &s : steps) {
        SCOPED_TRACE(s.light);
        x->point_into(draw);
        x->key("ctrl+n");
        park();
        ASSERT_TRUE(wait_until([&] { return viewer->profile_value("Charts", "palette") == s.light; }));
        const auto dim = [&](Rgb c) {
            return Rgb{uint8_t(c.r / s.divisor), uint8_t(c.g / s.divisor), uint8_t(c.b / s.divisor)};
        };
        size_t wrong = 0, checked = 0;
        Rgb seen{}, wanted{};
        const bool shown = wait_until([&] {
            const Image now = view_image();
            wrong = checked = 0;
            for (int y = 0; y < day.height(); ++y)
                for (int x = 0; x < day.width(); ++x) {
                    const Rgb was = day.at(x, y);
                    if (std::find(std::begin(known), std::end(known), was) == std::end(known)) continue;
                    ++checked;
                    if (now.at(x, y) != dim(was) && wrong++ == 0) seen = now.at(x, y), wanted = dim(was);
                }
            return wrong == 0;
        });
        EXPECT_TRUE(shown) << wrong << " of " << checked << " pixels not dimmed by the rule, e.g. " << seen
                           << " for " << wanted;
        if (!shown) viewer->save_screenshot(std::string("vector-") + s.light);
    }
    EXPECT_TRUE(shows(day));
}
