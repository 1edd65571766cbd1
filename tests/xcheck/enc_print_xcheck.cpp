// The chart cell printed: the portrayal drawn through the PostScript primitives into a
// document that Ghostscript renders without an error, with land and the depth bands in
// their own colours on the page.
#include "enc/cache.h"
#include "enc/portrayal.h"
#include "print/print_job.h"
#include "print/ps_canvas.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

using namespace zarn::test;

namespace {

TEST(EncPrint, TheChartPrintsWithLandAndEachDepthBandInItsColour)
{
    if (data_path("enc/US4MD81M/US4MD81M.000").empty()) GTEST_SKIP() << "real data not found";
    if (!have_program("gs")) GTEST_SKIP() << "needs Ghostscript";
    TempDir dir;
    setenv("XDG_CACHE_HOME", dir.path().c_str(), 1);
    EncCell cell;
    std::string why;
    ASSERT_TRUE(EncOpenCell(data_path("enc/US4MD81M/US4MD81M.000"), cell, why)) << why;
    ChartPortrayal p;
    p.set_cell(&cell);
    ChartView v;
    v.cell_scale = cell.scale;
    v.width = 800;
    v.height = 600;
    v.lat = 38.70;
    v.lon = -76.35;

    char *buf = nullptr;
    size_t len = 0;
    PrintJob job;
    job.out = open_memstream(&buf, &len);
    job.width = v.width;
    job.height = v.height;
    ps_write_header(job.out, current_document_info("US4MD81M", false));
    ps_write_vector_start(job.out, job.width, job.height, job.paper, job.landscape, job.colour);
    PsCanvas canvas(job);
    p.draw(canvas, v);
    ps_write_vector_end(job.out, job.width, job.height);
    ps_write_trailer(job.out);
    std::fclose(job.out);
    write_file(dir.file("chart.ps"), std::string(buf, len));
    std::free(buf);

    // The page fitted to Letter: colours counted over the whole page.
    const RunResult r = run({"gs", "-q", "-dSAFER", "-dBATCH", "-dNOPAUSE", "-sDEVICE=ppmraw", "-r144",
                             "-sOutputFile=" + dir.file("chart.ppm"), dir.file("chart.ps")});
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err.find("Error"), std::string::npos) << r.err;
    PpmImage page;
    ASSERT_TRUE(parse_ppm(read_file(dir.file("chart.ppm")), page));
    for (ChartColour c : {kLand, kVeryShallow, kShallow, kMedium}) {
        const Rgb want = ChartRgb(ChartPalette::day, c);
        long n = 0;
        for (int y = 0; y < page.height; ++y)
            for (int x = 0; x < page.width; ++x) {
                const unsigned char *q = page.at(x, y);
                n += std::abs(q[0] - want.r) <= 1 && std::abs(q[1] - want.g) <= 1 && std::abs(q[2] - want.b) <= 1;
            }
        EXPECT_GT(n, 2000) << "colour " << c << " on the printed page";
    }
}

}  // namespace
