// Printed documents through Ghostscript: every paper size, both orientations, with and without
// the error handler, raster and vector bodies render without an error, and a raster page
// rendered back at the image's own resolution shows the printed pixels where the fit put them.
#include "print/print_job.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using namespace zarn::test;

namespace {

// A test picture: four coloured quarters and a diagonal, so a turn or a mirror shows.
std::vector<uint8_t> picture(int w, int h)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t *p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
            const bool right = x >= w / 2, low = y >= h / 2;
            p[0] = right ? 200 : 20;
            p[1] = low ? 180 : 40;
            p[2] = (x == y) ? 255 : 90;
        }
    return rgb;
}

std::string document(int w, int h, int paper, bool landscape, bool handler, bool vector,
                     const std::vector<uint8_t> &rgb)
{
    char *buf = nullptr;
    size_t len = 0;
    PrintJob job;
    job.out = open_memstream(&buf, &len);
    job.width = w;
    job.height = h;
    job.paper = paper;
    job.landscape = landscape;
    DocumentInfo info = current_document_info("Test (map) title", handler);
    ps_write_header(job.out, info);
    if (vector) {
        ps_write_vector_start(job.out, w, h, paper, landscape);
        job.colour.set(job.out, 65535, 0, 0);
        std::fprintf(job.out, "newpath 10 10 moveto 100 50 lineto stroke\n");
        ps_write_vector_end(job.out, w, h);
    } else {
        print_raster_body(job, rgb.data());
    }
    ps_write_trailer(job.out);
    std::fclose(job.out);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

}  // namespace

TEST(PrintGhostscript, EveryPaperOrientationAndHandlerRendersWithoutError)
{
    if (!have_program("gs")) GTEST_SKIP() << "needs Ghostscript";
    TempDir dir;
    const std::vector<uint8_t> rgb = picture(64, 48);
    for (int paper = 0; paper < 4; ++paper)
        for (bool landscape : {false, true})
            for (bool handler : {false, true})
                for (bool vector : {false, true}) {
                    SCOPED_TRACE("paper " + std::to_string(paper) + (landscape ? " landscape" : "") +
                                 (handler ? " handler" : "") + (vector ? " vector" : " raster"));
                    write_file(dir.file("p.ps"), document(64, 48, paper, landscape, handler, vector, rgb));
                    // The text of the page: an error caught by the document's own handler
                    // shows up there, one caught by Ghostscript's in its output and status.
                    const RunResult r = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE",
                                             "-sDEVICE=txtwrite", "-sOutputFile=-", dir.file("p.ps")});
                    EXPECT_EQ(r.status, 0) << r.out << r.err;
                    EXPECT_EQ(r.out.find("Problem"), std::string::npos) << r.out;
                    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
                }
}

TEST(PrintGhostscript, RasterPageShowsThePixelsWhereTheFitPutsThem)
{
    if (!have_program("gs")) GTEST_SKIP() << "needs Ghostscript";
    TempDir dir;
    const int w = 80, h = 60;
    const std::vector<uint8_t> rgb = picture(w, h);
    for (bool landscape : {false, true}) {
        SCOPED_TRACE(landscape ? "landscape" : "portrait");
        write_file(dir.file("p.ps"), document(w, h, 0, landscape, false, false, rgb));
        const PageFit fit = fit_page(w, h, 0, landscape);
        // One image pixel per device pixel along the picture's width.
        const double dpi = w / fit.sx;
        const RunResult r = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                                 "-r" + std::to_string(dpi), "-sOutputFile=" + dir.file("p.ppm"),
                                 dir.file("p.ps")});
        ASSERT_EQ(r.status, 0) << r.err;
        PpmImage page;
        ASSERT_TRUE(parse_ppm(read_file(dir.file("p.ppm")), page));
        // Sample each image pixel at its centre on the page and count those that differ.
        int off = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                double px, py;  // page inches from the bottom-left corner
                if (!landscape) {
                    px = fit.tx + (x + 0.5) / w * fit.sx;
                    py = fit.ty + fit.sy - (y + 0.5) / h * fit.sy;
                } else {
                    // Top edge along the page's left edge, left edge along its bottom.
                    px = fit.tx + (y + 0.5) / h * fit.sy;
                    py = fit.ty + (x + 0.5) / w * fit.sx;
                }
                const int dx = static_cast<int>(px * dpi);
                const int dy = page.height - 1 - static_cast<int>(py * dpi);
                ASSERT_TRUE(dx >= 0 && dy >= 0 && dx < page.width && dy < page.height);
                const unsigned char *got = page.at(dx, dy);
                const uint8_t *want = &rgb[(static_cast<size_t>(y) * w + x) * 3];
                if (std::abs(got[0] - want[0]) > 2 || std::abs(got[1] - want[1]) > 2 ||
                    std::abs(got[2] - want[2]) > 2)
                    ++off;
            }
        EXPECT_EQ(off, 0) << off << " of " << w * h << " pixels differ";
    }
}
