// File, Print Map in the real viewer on a real chart: the document Ghostscript renders shows
// the window's map pixels, and the print command receives the same document as the file.
#include "print/ps_document.h"
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

using namespace zarn::test;

namespace {

struct Ppm {
    int width = 0, height = 0;
    std::string rgb;
    Rgb at(int x, int y) const
    {
        const size_t i = (static_cast<size_t>(y) * width + x) * 3;
        return {uint8_t(rgb[i]), uint8_t(rgb[i + 1]), uint8_t(rgb[i + 2])};
    }
};

// A binary P6 file; Ghostscript puts a comment line in its header.
bool read_ppm(const std::string &bytes, Ppm &out)
{
    std::istringstream in(bytes);
    std::string magic;
    int maxval = 0;
    in >> magic >> std::ws;
    while (in.peek() == '#') {
        std::string comment;
        std::getline(in, comment);
    }
    in >> out.width >> out.height >> maxval;
    if (magic != "P6" || maxval != 255) return false;
    in.get();
    out.rgb = bytes.substr(static_cast<size_t>(in.tellg()));
    return out.rgb.size() >= static_cast<size_t>(out.width) * out.height * 3;
}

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
        if (const XWindow s = x->wait_by_instance("splash", milliseconds(5000))) {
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
    Ppm page;
    ASSERT_TRUE(read_ppm(read_file(out.file("page.ppm")), page));
    int off = 0;
    for (int y = 0; y < h; ++y)
        for (int c = 0; c < w; ++c) {
            const int dx = static_cast<int>((fit.tx + (c + 0.5) / w * fit.sx) * dpi);
            const int dy = page.height - 1 - static_cast<int>((fit.ty + fit.sy - (y + 0.5) / h * fit.sy) * dpi);
            ASSERT_TRUE(dx >= 0 && dy >= 0 && dx < page.width && dy < page.height);
            const Rgb got = page.at(dx, dy), want = view.at(c, y);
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
