// File, Print Map in the real viewer on a real chart: the document Ghostscript renders shows
// the window's map pixels, and the print command receives the same document as the file.
#include "print/ps_document.h"
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using namespace zarn::test;

namespace {

// The document without its creation date, which differs from one print to the next.
std::string without_date(const std::string &doc)
{
    const size_t at = doc.find("%%CreationDate:");
    if (at == std::string::npos) return doc;
    return doc.substr(0, at) + doc.substr(doc.find('\n', at) + 1);
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        chart = data_path("charts/single/14988_2.KAP");
        if (chart.empty()) GTEST_SKIP() << "real chart not found";
        if (!have_program("Xvfb") || !have_program("gs")) GTEST_SKIP() << "needs Xvfb and gs";
        std::filesystem::create_symlink(chart, maps.file("14988_2.KAP"));
        write_file(maps.file("map.db"), "");
        x = std::make_unique<XServer>();
    }

    // Starts the viewer on the chart with these [Printing] lines, the splash sent away.
    void start_on_chart(const std::string &printing)
    {
        Viewer::Options o;
        o.mapdir = maps.path();
        o.sections = "[Maps]\r\ncurrent=14988_2.kap\r\n[Printing]\r\n" + printing;
        viewer = std::make_unique<Viewer>(*x, o);
        if (!viewer->wait_main_window()) ADD_FAILURE() << viewer->output();
        if (!wait_until([&] { return x->title(viewer->main_window()) != "Kelvor Map Viewer - [none]"; }))
            ADD_FAILURE() << viewer->output();
        if (const XWindow s = x->find_by_instance("splash")) {
            const Rect r = x->geometry(s);
            x->click(r.x + r.width / 2, r.y + r.height / 2);
            wait_until([&] { return !x->viewable(s); });
        }
    }

    // Prints with Ctrl+P once the view settled and returns the view's picture as the window
    // showed it.
    Image print_chart(const std::string &printing, const std::string &wait_for)
    {
        start_on_chart(printing);
        const XWindow draw = viewer->widget_window("draw_w");
        Image before = x->capture(draw);
        // The view has settled once two captures agree.
        wait_until([&] {
            Image now = x->capture(draw);
            const bool same = now == before;
            before = now;
            return same;
        });
        x->point_into(draw);
        x->key("ctrl+p");
        if (!wait_until([&] { return file_exists(wait_for) && read_file(wait_for).find("%%Trailer") != std::string::npos; }))
            ADD_FAILURE() << "nothing printed\n" << viewer->output();
        return before;
    }

    std::string chart;
    TempDir maps, out;
    std::unique_ptr<XServer> x;
    std::unique_ptr<Viewer> viewer;
};

}  // namespace

TEST_F(PrintTest, RenderedPageShowsTheWindowsMapPixels)
{
    const std::string ps = out.file("chart.ps");
    const Image view = print_chart("filename=" + ps + "\r\n", ps);
    ASSERT_FALSE(HasFailure());
    const int w = view.width(), h = view.height();
    const PageFit fit = fit_page(w, h, 0, false);
    const double dpi = w / fit.sx;
    const RunResult r = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                             "-r" + std::to_string(dpi), "-sOutputFile=" + out.file("page.ppm"), ps});
    ASSERT_EQ(r.status, 0) << r.err;
    zarn::test::PpmImage page;
    ASSERT_TRUE(parse_ppm(read_file(out.file("page.ppm")), page));
    int off = 0;
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < w; ++c) {
            const int dx = static_cast<int>((fit.tx + (c + 0.5) / w * fit.sx) * dpi);
            const int dy = page.height - 1 - static_cast<int>((fit.ty + fit.sy - (y + 0.5) / h * fit.sy) * dpi);
            ASSERT_TRUE(dx >= 0 && dy >= 0 && dx < page.width && dy < page.height);
            const unsigned char *p = page.at(dx, dy);
            const Rgb got{p[0], p[1], p[2]}, want = view.at(c, y);
            if (std::abs(got.r - want.r) > 2 || std::abs(got.g - want.g) > 2 || std::abs(got.b - want.b) > 2)
                ++off;
        }
    EXPECT_EQ(off, 0) << off << " of " << w * h << " pixels differ";
    EXPECT_NE(read_file(ps).find("%%Title: "), std::string::npos);
}

TEST_F(PrintTest, PrintCommandGetsTheSameDocumentAsTheFile)
{
    const std::string file = out.file("file.ps"), piped = out.file("piped.ps");
    print_chart("filename=" + file + "\r\n", file);
    ASSERT_FALSE(HasFailure());
    viewer.reset();
    print_chart("destination=printer\r\nprintcommand=cat > " + piped + "\r\n", piped);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(without_date(read_file(piped)), without_date(read_file(file)));
}

TEST_F(PrintTest, FailingPrintCommandIsReported)
{
    start_on_chart("destination=printer\r\nprintcommand=cat > /dev/null; exit 3\r\n");
    ASSERT_FALSE(HasFailure());
    x->point_into(viewer->widget_window("draw_w"));
    x->key("ctrl+p");
    const XWindow err = x->wait_window("Error");
    ASSERT_NE(err, 0u) << viewer->output();
    EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(err), "Can't print!").has_value(); }));
    EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(err), "exit status 3").has_value(); }));
}

// The default world map printed: Ghostscript draws it without an error, fitted to the paper,
// with the same shapes and colours the window shows, its background included.
TEST(PrintVectorMap, RendersTheWindowsShapes)
{
    const std::string data = std::string(ZARN_BINARY_DIR) + "/vmap/data";
    const std::string des = std::string(ZARN_BINARY_DIR) + "/vmap/maps/world.des";
    if (!file_exists(data + "/index") || !file_exists(des))
        GTEST_SKIP() << "no default vector map (scripts/make-vmap.sh)";
    if (!have_program("Xvfb") || !have_program("gs")) GTEST_SKIP() << "needs Xvfb and gs";
    TempDir maps, out;
    std::filesystem::copy_file(des, maps.file("world.des"));
    write_file(maps.file("map.db"), "world.des World (vector map)\n");
    const std::string ps = out.file("world.ps");
    XServer x;
    Viewer::Options o;
    o.world_map = false;
    o.profile_text = "[General]\r\nmapdir=" + maps.path() + "\r\nvmapdir=" + data +
                     "/\r\n[Layout]\r\nmain=800x600+0+0\r\n[Printing]\r\nfilename=" + ps + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    if (const XWindow s = x.find_by_instance("splash")) {
        const Rect r = x.geometry(s);
        x.click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(s); }));
    }
    const XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);
    Image view = x.capture(draw);
    ASSERT_TRUE(wait_until([&] {
        Image now = x.capture(draw);
        const bool settled = now == view && now.dark_pixels() > 200;
        view = now;
        return settled;
    })) << v.output();
    x.point_into(draw);
    x.key("ctrl+p");
    ASSERT_TRUE(wait_until([&] { return file_exists(ps) && read_file(ps).find("%%Trailer") != std::string::npos; }))
        << v.output();
    const std::string doc = read_file(ps);
    EXPECT_EQ(doc.find("colorimage"), std::string::npos) << "a vector map prints as vectors";

    // Fitted into Letter's box as a raster print is; rendered at one dot per screen pixel.
    const PageFit fit = fit_page(view.width(), view.height(), 0, false);
    const double dpi = view.width() / fit.sx;
    const RunResult r = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                             "-r" + std::to_string(dpi), "-sOutputFile=" + out.file("page.ppm"), ps});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    zarn::test::PpmImage page;
    ASSERT_TRUE(parse_ppm(read_file(out.file("page.ppm")), page));
    const int left = static_cast<int>(fit.tx * dpi + 0.5);
    const int top = page.height - static_cast<int>((fit.ty + fit.sy) * dpi + 0.5);
    int same = 0, total = 0;
    for (int y = 2; y < view.height() - 2; y += 2)
        for (int c = 2; c < view.width() - 2; c += 2) {
            ASSERT_LT(left + c, page.width);
            ASSERT_LT(top + y, page.height);
            const unsigned char *p = page.at(left + c, top + y);
            const Rgb got{p[0], p[1], p[2]}, want = view.at(c, y);
            // The background (the sea around the globe and in the US lakes) is printed too.
            ++total;
            if (std::abs(got.r - want.r) <= 8 && std::abs(got.g - want.g) <= 8 && std::abs(got.b - want.b) <= 8)
                ++same;
        }
    // Edges, line widths and the label fonts differ between X and Ghostscript; the areas agree.
    EXPECT_GT(same, total * 85 / 100) << same << " of " << total << " samples agree";
}

// A print says where it went: the file it wrote, or the command it fed.
TEST_F(PrintTest, APrintSaysWhereItWent)
{
    struct Case {
        std::string printing, wait_for, says;
    };
    const std::string file = out.file("said.ps"), piped = out.file("said-piped.ps");
    const Case cases[] = {
        {"filename=" + file + "\r\n", file, "Printed to " + file},
        {"destination=printer\r\nprintcommand=cat > " + piped + "\r\n", piped, "Printed with cat"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.says);
        viewer.reset();
        print_chart(c.printing, c.wait_for);
        ASSERT_FALSE(HasFailure());
        const XWindow notice = x->wait_window("Printed");
        ASSERT_NE(notice, 0u) << viewer->output();
        EXPECT_TRUE(wait_until([&] { return x->find_text(x->capture(notice), c.says).has_value(); }))
            << "the notice does not read \"" << c.says << "\"";
    }
}
