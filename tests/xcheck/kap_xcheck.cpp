// Real NOAA charts: `zarn-tool kap decode` gives exactly the pixels GDAL gives for the same
// panel, and the REF fit puts every REF point within one pixel of where the chart says.
// One test per panel, so ctest runs them side by side.
#include "raster/georef.h"
#include "raster/kap.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using zarn::test::data_path;
using zarn::test::have_program;
using zarn::test::run;
using zarn::test::TempDir;

namespace {

const char *const kPanels[] = {
    "charts/12205/12205_1.KAP",  "charts/12205/12205_2.KAP",  "charts/12205/12205_3.KAP",
    "charts/12205/12205_4.KAP",  "charts/12205/12205_5.KAP",  "charts/12205/12205_6.KAP",
    "charts/12205/12205_7.KAP",  "charts/12205/12205_8.KAP",  "charts/12205/12205_10.KAP",
    "charts/12205/12205_11.KAP", "charts/12205/12205_12.KAP", "charts/single/14988_2.KAP",
};

struct FileCloser {
    void operator()(FILE *f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

// Reads a binary PPM header; leaves the stream at the first pixel byte.
bool ppm_header(FILE *f, long *w, long *h)
{
    long v[3];
    if (std::fgetc(f) != 'P' || std::fgetc(f) != '6')
        return false;
    for (long &n : v) {
        int c = std::fgetc(f);
        while (c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '#') {
            if (c == '#')
                while (c != '\n' && c != EOF)
                    c = std::fgetc(f);
            c = std::fgetc(f);
        }
        n = 0;
        if (c < '0' || c > '9')
            return false;
        while (c >= '0' && c <= '9') {
            n = n * 10 + (c - '0');
            c = std::fgetc(f);
        }
    }
    *w = v[0];
    *h = v[1];
    return v[2] == 255;
}

std::string panel_name(const testing::TestParamInfo<const char *> &info)
{
    std::string s = std::strrchr(info.param, '/') + 1;
    s = s.substr(0, s.find('.'));
    return s;
}

class KapXcheck : public testing::TestWithParam<const char *> {};

}  // namespace

TEST_P(KapXcheck, DecodeMatchesGdalPixelForPixel)
{
    ZARN_REQUIRE_DATA(GetParam());
    if (!have_program("gdal_translate"))
        GTEST_SKIP() << "gdal_translate not installed";
    const std::string chart = data_path(GetParam());
    TempDir dir;
    const std::string ours = dir.file("ours.ppm"), theirs = dir.file("gdal.ppm");
    auto r = run({ZARN_TOOL_BIN, "kap", "decode", chart, ours});
    ASSERT_EQ(r.status, 0) << r.err;
    r = run({"gdal_translate", "-q", "-of", "PNM", "-expand", "rgb", chart, theirs});
    ASSERT_EQ(r.status, 0) << r.err;

    File a(std::fopen(ours.c_str(), "rb")), b(std::fopen(theirs.c_str(), "rb"));
    ASSERT_TRUE(a && b);
    long wa = 0, ha = 0, wb = 0, hb = 0;
    ASSERT_TRUE(ppm_header(a.get(), &wa, &ha));
    ASSERT_TRUE(ppm_header(b.get(), &wb, &hb));
    ASSERT_EQ(wa, wb);
    ASSERT_EQ(ha, hb);
    std::vector<char> ra(size_t(wa) * 3), rb(ra.size());
    long differing_rows = 0, first_bad = -1;
    for (long y = 0; y < ha; ++y) {
        ASSERT_EQ(std::fread(ra.data(), 1, ra.size(), a.get()), ra.size()) << "row " << y;
        ASSERT_EQ(std::fread(rb.data(), 1, rb.size(), b.get()), rb.size()) << "row " << y;
        if (std::memcmp(ra.data(), rb.data(), ra.size()) != 0) {
            if (first_bad < 0)
                first_bad = y;
            ++differing_rows;
        }
    }
    EXPECT_EQ(differing_rows, 0) << "first differing row " << first_bad;
    EXPECT_EQ(std::fgetc(a.get()), EOF);
}

TEST_P(KapXcheck, FitReproducesEveryRefWithinOnePixel)
{
    ZARN_REQUIRE_DATA(GetParam());
    ChartPanel panel;
    std::string msg;
    ASSERT_EQ(kap_open_file(panel, data_path(GetParam()), &msg), KapOpenError::none) << msg;
    GeoFit fit;
    LinearCalibration cal;
    std::vector<KapRef> refs;
    ASSERT_EQ(kap_read_refs(panel, fit, cal, &refs), geofit_ok);
    ASSERT_GE(refs.size(), 4u);
    for (size_t i = 0; i < refs.size(); ++i) {
        const KapRef &r = refs[i];
        // Position to pixel.
        double x = 0, y = 0;
        fit_eval(fit, false, r.lon, r.lat, &x, &y);
        EXPECT_LE(std::hypot(x - r.x, y - r.y), 1.0) << "REF/" << i + 1;
        // Pixel to position, measured in pixels through the chart's local scale.
        double lon = 0, lat = 0, x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        fit_eval(fit, true, r.x, r.y, &lon, &lat);
        const double h = 1e-4;
        fit_eval(fit, false, r.lon + h, r.lat, &x1, &y1);
        fit_eval(fit, false, r.lon, r.lat + h, &x2, &y2);
        const double dlon = lon - r.lon, dlat = lat - r.lat;
        const double ex = (x1 - x) / h * dlon + (x2 - x) / h * dlat;
        const double ey = (y1 - y) / h * dlon + (y2 - y) / h * dlat;
        EXPECT_LE(std::hypot(ex, ey), 1.0) << "REF/" << i + 1 << " (pixel to position)";
        // Through the view conversions at zoom 1 from the origin.
        int32_t vx = 0, vy = 0;
        chart_latlon_to_view(fit, cal, ViewGeometry{}, r.lat, r.lon, &vx, &vy);
        EXPECT_LE(std::abs(vx - r.x), 1) << "REF/" << i + 1;
        EXPECT_LE(std::abs(vy - r.y), 1) << "REF/" << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(Charts, KapXcheck, testing::ValuesIn(kPanels), panel_name);

TEST(KapXcheckSet, ChartSetListsElevenPanelsFoundOnDisk)
{
    ZARN_REQUIRE_DATA("charts/12205/12205.BSB");
    const std::string dir = data_path("charts/12205");
    Result<ChartSet> set = chart_set_open(dir, "12205.BSB");
    ASSERT_TRUE(set) << set.failure().Text();
    char buf[256];
    ASSERT_TRUE(chart_set_record(set.value(), "CHK/", buf, sizeof buf));
    int n = 0;
    ASSERT_EQ(std::sscanf(buf, "%d", &n), 1);
    EXPECT_EQ(n, 11);
    std::vector<std::string> files;
    for (int k = 1; k <= n; ++k) {
        char key[16];
        std::snprintf(key, sizeof key, "K%02d/", k);
        ASSERT_NE(chart_set_field(set.value(), key, "FN=", buf, sizeof buf), nullptr) << key;
        files.push_back(buf);
    }
    EXPECT_EQ(files[1], "12205_6.KAP");   // FN= on a continuation line
    // Upper-case names as written in the set, upper-case files on disk.
    ChartPanel panel;
    for (const auto &f : files) {
        EXPECT_TRUE(kap_open_chart(panel, dir, f)) << f;
        EXPECT_GT(panel.width, 0) << f;
    }
    kap_close(panel);
}
