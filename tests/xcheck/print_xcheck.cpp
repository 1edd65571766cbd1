// Printed documents through Ghostscript: every paper size, both orientations, with and without
// the error handler, raster and vector bodies render without an error, and a raster page
// rendered back at the image's own resolution shows the printed pixels where the fit put them.
#include "print/print_job.h"
#include "print/ps_canvas.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
                     const std::vector<uint8_t> &rgb,
                     const std::function<void(PrintJob &)> &vector_body = nullptr)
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
        ps_write_vector_start(job.out, w, h, paper, landscape, job.colour);
        if (vector_body) {
            vector_body(job);
        } else {
            job.colour.set(job.out, 65535, 0, 0);
            std::fprintf(job.out, "newpath 10 10 moveto 100 50 lineto stroke\n");
        }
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

namespace {

struct Sheet {
    const char *name;
    int paper;
    double width, height;   // inches
};
// The physical sheets of the paper choices (the fourth is reachable only through the profile).
const Sheet kSheets[] = {
    {"Letter", 0, 8.5, 11}, {"Legal", 1, 8.5, 14}, {"A4", 2, 8.27, 11.69}, {"A3", 3, 11.69, 16.54}};

// Renders a document on a sheet of exactly that size (what is off the sheet is lost).
bool render_on(const Sheet &sheet, const std::string &ps, int dpi, TempDir &dir, PpmImage &page)
{
    write_file(dir.file("p.ps"), ps);
    const RunResult r = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw",
                             "-r" + std::to_string(dpi), "-dFIXEDMEDIA",
                             "-dDEVICEWIDTHPOINTS=" + std::to_string(int(sheet.width * 72 + 0.5)),
                             "-dDEVICEHEIGHTPOINTS=" + std::to_string(int(sheet.height * 72 + 0.5)),
                             "-sOutputFile=" + dir.file("p.ppm"), dir.file("p.ps")});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    return parse_ppm(read_file(dir.file("p.ppm")), page);
}

size_t count_colour(const PpmImage &page, int r, int g, int b)
{
    size_t n = 0;
    for (int y = 0; y < page.height; ++y)
        for (int x = 0; x < page.width; ++x) {
            const unsigned char *p = page.at(x, y);
            if (std::abs(p[0] - r) <= 3 && std::abs(p[1] - g) <= 3 && std::abs(p[2] - b) <= 3) ++n;
        }
    return n;
}

}  // namespace

// Every paper in both orientations, for wide, square-ish and tall views, raster and vector:
// the whole map lands on the physical sheet, as large as the fit makes it, with a margin.
TEST(PrintGhostscript, EveryPaperAndOrientationFitsItsSheet)
{
    if (!have_program("gs")) GTEST_SKIP() << "needs Ghostscript";
    TempDir dir;
    const int dpi = 24;
    struct View {
        int w, h;
    };
    for (const Sheet &sheet : kSheets)
        for (bool landscape : {false, true})
            for (View v : {View{640, 480}, View{1600, 500}, View{400, 1000}})
                for (bool vector : {false, true}) {
                    SCOPED_TRACE(std::string(sheet.name) + (landscape ? " landscape " : " portrait ") +
                                 std::to_string(v.w) + "x" + std::to_string(v.h) + (vector ? " vector" : " raster"));
                    const PageFit fit = fit_page(v.w, v.h, sheet.paper, landscape);
                    // The footprint on the sheet, with a quarter inch to spare on every side.
                    const double across = landscape ? fit.sy : fit.sx, up = landscape ? fit.sx : fit.sy;
                    EXPECT_GE(fit.tx, 0.25);
                    EXPECT_GE(fit.ty, 0.25);
                    EXPECT_LE(fit.tx + across, sheet.width - 0.25);
                    EXPECT_LE(fit.ty + up, sheet.height - 0.25);
                    // The map painted in one colour; the page shows all of it.
                    std::vector<uint8_t> rgb(size_t(v.w) * v.h * 3);
                    for (size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 0xD6, rgb[i + 1] = 0xE3, rgb[i + 2] = 0xFF;
                    PpmImage page;
                    ASSERT_TRUE(render_on(sheet, document(v.w, v.h, sheet.paper, landscape, false, vector, rgb,
                                                          [](PrintJob &) {}),
                                          dpi, dir, page));
                    const double want = fit.sx * fit.sy * dpi * dpi;
                    const double got = double(count_colour(page, 0xD6, 0xE3, 0xFF));
                    EXPECT_NEAR(got, want, want * 0.04) << "map pixels on the page";
                }
}

namespace {

// A vector page drawn through the PostScript primitives on a 400 x 300 view, on Letter.
std::string canvas_page(const std::function<void(PsCanvas &, PrintJob &)> &draw)
{
    return document(400, 300, 0, false, false, true, {}, [&](PrintJob &job) {
        PsCanvas canvas(job);
        draw(canvas, job);
    });
}

}  // namespace

// Labels: accented Latin-1 letters print as themselves, and a label is as wide on the page as
// the screen's font made it; a point of width 1 prints as a dot.
TEST(PrintGhostscript, LabelsAndPointsPrintAsOnTheScreen)
{
    if (!have_program("gs")) GTEST_SKIP() << "needs Ghostscript";
    TempDir dir;
    // The text of the page.
    write_file(dir.file("t.ps"), canvas_page([](PsCanvas &c, PrintJob &) {
                   c.DrawLabel(LabelFont::small, 20, 40, "K\xf6ln", 4);
                   c.DrawLabel(LabelFont::large, 20, 80, "S\xe3o Paulo", 9);
               }));
    const RunResult text = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=txtwrite",
                                "-sOutputFile=-", dir.file("t.ps")});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("K\xc3\xb6ln"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("S\xc3\xa3o Paulo"), std::string::npos) << text.out;

    // One device pixel per view pixel: the fit puts 400 pixels into 7 inches.
    const PageFit fit = fit_page(400, 300, 0, false);
    const int dpi = int(400 / fit.sx + 0.5);
    // The view's corner on the page, in device pixels; the frame's stroke lies around it.
    const int edge = int(fit.tx * dpi + 0.5), top = int(11 * dpi - (fit.ty + fit.sy) * dpi + 0.5);
    struct Label {
        LabelFont font;
        const char *text;
        int screen_width;
    };
    for (const Label &l : {Label{LabelFont::small, "Chesapeake", 52}, Label{LabelFont::large, "Toronto", 63},
                           Label{LabelFont::small, "Detroit", 31}}) {
        SCOPED_TRACE(l.text);
        PpmImage page;
        ASSERT_TRUE(render_on(kSheets[0], canvas_page([&](PsCanvas &c, PrintJob &) {
                                  c.screen_width = [&](LabelFont, const char *, int) { return l.screen_width; };
                                  c.DrawLabel(l.font, 100, 150, l.text, int(std::strlen(l.text)));
                              }),
                              dpi, dir, page));
        int left = page.width, right = -1;
        for (int y = top + 2; y < top + 298; ++y)
            for (int x = edge + 2; x < edge + 398; ++x) {
                const unsigned char *p = page.at(x, y);
                if (p[0] < 100 && p[1] < 100 && p[2] < 100) left = std::min(left, x), right = std::max(right, x);
            }
        ASSERT_GE(right, left) << "no ink";
        EXPECT_NEAR(right - left + 1, l.screen_width, 3);
    }

    PpmImage page;
    ASSERT_TRUE(render_on(kSheets[0], canvas_page([](PsCanvas &c, PrintJob &) {
                              StyleBlock point{};
                              point.width = 1;
                              c.MakeStyleGC(point);
                              c.DrawLine(200, 150, 200, 150, point.gc);
                          }),
                          dpi, dir, page));
    size_t dark = 0;
    for (int y = top + 2; y < top + 298; ++y)
        for (int x = edge + 2; x < edge + 398; ++x)
            if (page.at(x, y)[0] < 60) ++dark;
    EXPECT_GE(dark, 4u) << "the point printed no dot";
}
