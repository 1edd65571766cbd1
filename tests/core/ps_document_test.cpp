// The PostScript document of a printed map: fitting and placing the view on the paper, the
// header, the run-length data and the colour helper.
#include "print/ps_document.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Everything a writer puts into a memory stream.
template <typename Write>
std::string written(Write write)
{
    char *buf = nullptr;
    size_t len = 0;
    FILE *f = open_memstream(&buf, &len);
    write(f);
    std::fclose(f);
    std::string s(buf, len);
    std::free(buf);
    return s;
}

std::vector<uint8_t> solid(int w, int h, uint8_t r, uint8_t g, uint8_t b)
{
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 3);
    for (size_t i = 0; i < px.size(); i += 3) px[i] = r, px[i + 1] = g, px[i + 2] = b;
    return px;
}

}  // namespace

TEST(PrintFit, TextsForTheViewOnThePaper)
{
    struct Row {
        int w, h, paper;
        bool landscape;
        double sx, sy;
        const char *translate, *scale;
    } rows[] = {
        {640, 480, 0, false, 7.0, 5.25, "0.750000 inch 3.085000 inch translate",
         "7.000000 inch 5.250000 inch scale"},
        // Height-limited.
        {300, 600, 0, false, 4.25, 8.5, "2.125000 inch 1.460000 inch translate",
         "4.250000 inch 8.500000 inch scale"},
        // Landscape: the long side runs with the map's width, up the page, centred the same.
        {640, 480, 0, true, 8.5, 6.375, "1.062500 inch 1.460000 inch translate",
         "6.375000 inch 0 translate 90 rotate 8.500000 inch 6.375000 inch scale"},
        // A paper code the table has no row for takes Letter.
        {640, 480, 7, false, 7.0, 5.25, "0.750000 inch 3.085000 inch translate",
         "7.000000 inch 5.250000 inch scale"},
        {640, 480, -1, false, 7.0, 5.25, "0.750000 inch 3.085000 inch translate",
         "7.000000 inch 5.250000 inch scale"},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.w) + "x" + std::to_string(r.h) + " paper " +
                     std::to_string(r.paper) + (r.landscape ? " landscape" : " portrait"));
        const PageFit f = fit_page(r.w, r.h, r.paper, r.landscape);
        EXPECT_NEAR(f.sx, r.sx, 1e-6);
        EXPECT_NEAR(f.sy, r.sy, 1e-6);
        EXPECT_EQ(translation_text(f), r.translate);
        EXPECT_EQ(scale_text(f), r.scale);
    }
    EXPECT_EQ(matrix_text(640, 480), "  [640 0 0 -480 0 480]");
}

TEST(PrintRuns, SixHundredEqualPixelsAreThreeRuns)
{
    const std::vector<uint8_t> px = solid(600, 1, 0x12, 0x34, 0x56);
    EXPECT_EQ(written([&](FILE *f) { ps_write_runs(f, 600, 1, px.data()); }),
              "ff123456ff12345657123456");
}

TEST(PrintRuns, NoRunCrossesARowEndAndLinesBreakAfterThirtyFourBytes)
{
    // 300 x 40 of one colour: every row is a run of 256 and one of 44.
    const std::vector<uint8_t> px = solid(300, 40, 1, 2, 3);
    const std::string s = written([&](FILE *f) { ps_write_runs(f, 300, 40, px.data()); });
    std::string joined;
    size_t longest = 0, at = 0;
    while (at < s.size()) {
        size_t nl = s.find('\n', at);
        if (nl == std::string::npos) nl = s.size();
        longest = std::max(longest, nl - at);
        EXPECT_TRUE((nl - at) % 8 == 0) << "a run split across lines";
        joined += s.substr(at, nl - at);
        at = nl + 1;
    }
    ASSERT_EQ(joined.size(), 40u * 2 * 8);
    for (int row = 0; row < 40; ++row) {
        EXPECT_EQ(joined.substr(static_cast<size_t>(row) * 16, 8), "ff010203");
        EXPECT_EQ(joined.substr(static_cast<size_t>(row) * 16 + 8, 8), "2b010203");
    }
    EXPECT_LE(longest, 80u);
    EXPECT_GE(longest, 72u);

    // A change of colour ends a run; a one-pixel-wide view is one run per row.
    std::vector<uint8_t> two = solid(3, 2, 9, 9, 9);
    two[3] = 8;
    EXPECT_EQ(written([&](FILE *f) { ps_write_runs(f, 3, 2, two.data()); }),
              "00090909000809090009090902090909");
}

TEST(PrintColour, SetOnChangeAndAfreshInEveryDocument)
{
    PsColour c;
    const std::string first = written([&](FILE *f) {
        c.set(f, 65535, 0, 0);
        c.set(f, 65535, 0, 0);
        c.set(f, 0, 32768, 65535);
    });
    EXPECT_EQ(first, "1.000 0.000 0.000 setrgbcolor\n0.000 0.500 1.000 setrgbcolor\n");
    c.reset();
    EXPECT_EQ(written([&](FILE *f) { c.set(f, 0, 32768, 65535); }),
              "0.000 0.500 1.000 setrgbcolor\n");
}

TEST(PrintDocument, HeaderNamesTheMapAndCarriesTheErrorHandlerOnlyWhenAsked)
{
    DocumentInfo info;
    info.title = "Hampton Roads";
    info.creation_date = "Fri Dec 18 20:00:00 2026\n";
    info.host = "boat";
    info.login = "skipper";
    info.full_name = "A. Skipper";
    const std::string plain = written([&](FILE *f) { ps_write_header(f, info); });
    EXPECT_EQ(plain,
              "%!PS-Adobe-2.0\n%%Pages: 1\n%%Creator: Kelvor Zarn\n"
              "%%CreationDate: Fri Dec 18 20:00:00 2026\n%%Title: Hampton Roads\n"
              "%%For: boat:skipper (A. Skipper)\n%%EndComments\n%%BeginProlog\n\n"
              "/inch {72 mul} def\n%%EndProlog\n\n%%Page: 1 1\n\n%%BeginPageSetup\n"
              "gsave\n%%EndPageSetup\n");
    info.error_handler = true;
    const std::string with = written([&](FILE *f) { ps_write_header(f, info); });
    EXPECT_NE(with.find("%%BeginPageSetup\n\nerrordict begin\n  /handleerror {\n"), std::string::npos);
    EXPECT_NE(with.find("    systemdict /showpage get exec\n    end\n  } def\nend\ngsave\n"),
              std::string::npos);
    EXPECT_EQ(written([](FILE *f) { ps_write_trailer(f); }),
              "\n/#copies 1 def\nshowpage grestore\n%%Trailer\n");
}

TEST(PrintDocument, VectorFrameIsFittedClippedAndFilledWithTheBackground)
{
    PsColour colour;
    const std::string start = written([&](FILE *f) { ps_write_vector_start(f, 512, 256, 2, true, colour); });
    // Landscape: a quarter turn placed by the fit, one view pixel the fit's size.
    const PageFit fit = fit_page(512, 256, 2, true);
    char turn[128];
    std::snprintf(turn, sizeof turn, "[0 %f %f 0 %f %f] concat\n", fit.sx * 72 / 512, fit.sx * 72 / 512,
                  fit.tx * 72, fit.ty * 72);
    EXPECT_NE(start.find(turn), std::string::npos) << start;
    const size_t clip = start.find("0 0 moveto\n0 256 lineto\n512 256 lineto\n512 0 lineto\n0 0 lineto\n"
                                   "closepath\nclip\n");
    ASSERT_NE(clip, std::string::npos);
    // The sea's colour fills the frame before anything is drawn.
    EXPECT_EQ(start.substr(clip + 78), "0.839 0.890 1.000 setrgbcolor\n0 0 512 256 rectfill\n");
    EXPECT_NE(start.find("/Encoding ISOLatin1Encoding def"), std::string::npos);
    const std::string end = written([](FILE *f) { ps_write_vector_end(f, 512, 256); });
    EXPECT_EQ(end.substr(end.size() - 17), "closepath\nstroke\n");
}
