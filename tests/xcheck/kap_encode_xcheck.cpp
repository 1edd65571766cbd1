// Charts written by `zarn-tool kap encode` read back in GDAL's BSB driver as the picture they
// were made from, at every colour depth and with either line end: an independent reader
// accepts the header, palette, rows and row index.
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A binary PPM of w x h pixels using `colours` distinct colours in runs of varying length,
// some long enough to need continuation bytes.
std::string picture(int w, int h, int colours)
{
    std::string ppm = "P6\n" + std::to_string(w) + " " + std::to_string(h) + "\n255\n";
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int run = (x + 7 * y) / (1 + (y % 5) * 40);
            const int c = run % colours;
            ppm += char(c * 37 % 256);
            ppm += char(255 - c * 11 % 256);
            ppm += char(c * 73 % 256);
        }
    return ppm;
}

struct Case {
    int depth;
    bool lf;
};

class KapEncodeXcheck : public testing::TestWithParam<Case> {};

}  // namespace

TEST_P(KapEncodeXcheck, GdalReadsTheEncodedPicture)
{
    if (!zarn::test::have_program("gdal_translate")) GTEST_SKIP() << "gdal_translate not installed";
    const Case c = GetParam();
    zarn::test::TempDir dir;
    // Palette numbers are 1-based in `depth` bits: 2^depth - 1 colours at most. GDAL takes
    // no file under 1000 bytes for a chart, hence the 200 rows.
    const std::string in = picture(700, 200, (1 << c.depth) - 1);
    zarn::test::write_file(dir.file("in.ppm"), in);
    std::vector<std::string> enc = {ZARN_TOOL_BIN, "kap", "encode", "--title", "Xcheck",
                                    "--depth", std::to_string(c.depth),
                                    "--ref", "0,0,41.5,-70.5", "--ref", "699,199,41.0,-70.0"};
    if (c.lf) enc.push_back("--lf");
    enc.push_back(dir.file("in.ppm"));
    enc.push_back(dir.file("out.kap"));
    auto r = zarn::test::run(enc);
    ASSERT_EQ(r.status, 0) << r.err;
    r = zarn::test::run({"gdal_translate", "-q", "-of", "PNM", "-expand", "rgb", dir.file("out.kap"),
                         dir.file("gdal.ppm")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(zarn::test::read_file(dir.file("gdal.ppm")) == in) << "GDAL reads other pixels";
}

INSTANTIATE_TEST_SUITE_P(Depths, KapEncodeXcheck,
                         testing::Values(Case{1, false}, Case{2, true}, Case{3, false}, Case{4, true},
                                         Case{5, false}, Case{6, true}, Case{7, false}, Case{7, true}),
                         [](const testing::TestParamInfo<Case> &i) {
                             return "depth" + std::to_string(i.param.depth) + (i.param.lf ? "_lf" : "_crlf");
                         });
