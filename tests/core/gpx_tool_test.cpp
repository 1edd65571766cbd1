// zarn-tool gpx as scripts use it: info's lines, import's files, export, and a million-point
// track imported with flat memory.
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

using zarn::test::read_file;
using zarn::test::run;
using zarn::test::TempDir;

namespace {

// Under the address sanitizer the tool's memory is the sanitizer's shadow and quarantine.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMemoryMeasured = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kMemoryMeasured = false;
#else
constexpr bool kMemoryMeasured = true;
#endif
#else
constexpr bool kMemoryMeasured = true;
#endif

TEST(GpxTool, InfoPrintsTheCountsAndBounds)
{
    ZARN_REQUIRE_DATA("gpx/lowrance-v2.gpx");
    const auto r = run({ZARN_TOOL_BIN, "gpx", "info", zarn::test::data_path("gpx/lowrance-v2.gpx")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "waypoints 69\nroutes 0\nroute points 0\ntracks 2\ntrack segments 9\n"
              "track points 3258\nbounds 41.413020718 -86.429251477 43.395332859 -82.669998944\n");
    const auto bad = run({ZARN_TOOL_BIN, "gpx", "info", "/nonexistent.gpx"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("/nonexistent.gpx: No such file"), std::string::npos) << bad.err;
}

// Routes go to DIR one file each, named after the route; what is exported from them (with
// the track log and objects) imports again into the same bytes.
TEST(GpxTool, ImportThenExportThenImportAgain)
{
    ZARN_REQUIRE_DATA("gpx/humminbird-hwr.gpx");
    TempDir tmp;
    const std::string a = tmp.file("a"), b = tmp.file("b");
    mkdir(a.c_str(), 0755);
    mkdir(b.c_str(), 0755);
    const auto imp = run({ZARN_TOOL_BIN, "gpx", "import", zarn::test::data_path("gpx/humminbird-hwr.gpx"),
                          "--routes", a, "--objects", a + "/zarn.obj"});
    ASSERT_EQ(imp.status, 0) << imp.err;
    EXPECT_EQ(zarn::test::dir_entries(a),
              (std::vector<std::string>{"BELLEVUE.zrou", "Route2.zrou", "Route3.zrou", "zarn.obj"}));
    const auto exp = run({ZARN_TOOL_BIN, "gpx", "export", tmp.file("out.gpx"), "--route", a + "/BELLEVUE.zrou",
                          "--route", a + "/Route2.zrou", "--route", a + "/Route3.zrou", "--objects", a + "/zarn.obj"});
    ASSERT_EQ(exp.status, 0) << exp.err;
    const auto again = run({ZARN_TOOL_BIN, "gpx", "import", tmp.file("out.gpx"), "--routes", b, "--objects",
                            b + "/zarn.obj"});
    ASSERT_EQ(again.status, 0) << again.err;
    for (const std::string &f : zarn::test::dir_entries(a))
        EXPECT_EQ(read_file(b + "/" + f), read_file(a + "/" + f)) << f;
    // A second import into the same directory would overwrite the routes: refused whole.
    const std::string obj_before = read_file(b + "/zarn.obj");
    const auto twice = run({ZARN_TOOL_BIN, "gpx", "import", tmp.file("out.gpx"), "--routes", b, "--objects",
                            b + "/zarn.obj"});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("BELLEVUE.zrou: a route file of that name exists"), std::string::npos) << twice.err;
    EXPECT_EQ(read_file(b + "/zarn.obj"), obj_before);
}

TEST(GpxTool, AMillionPointTrackImportsInFlatMemory)
{
    TempDir tmp;
    const std::string gpx = tmp.file("big.gpx"), zlog = tmp.file("big.zlog");
    FILE *f = std::fopen(gpx.c_str(), "w");
    ASSERT_TRUE(f);
    std::fputs("<?xml version=\"1.0\"?>\n<gpx version=\"1.1\" creator=\"t\" "
               "xmlns=\"http://www.topografix.com/GPX/1/1\"><trk><trkseg>\n", f);
    for (int i = 0; i < 1000000; ++i)
        std::fprintf(f, "<trkpt lat=\"%.6f\" lon=\"%.6f\"><time>2024-05-%02dT%02d:%02d:%02dZ</time></trkpt>\n",
                     37.0 + i * 1e-6, -76.3 + i * 1e-6, 1 + i / 86400, i / 3600 % 24, i / 60 % 60, i % 60);
    std::fputs("</trkseg></trk></gpx>\n", f);
    std::fclose(f);
    const auto r = run({ZARN_TOOL_BIN, "gpx", "import", gpx, "--tracks", zlog});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("track points 1000000\n"), std::string::npos) << r.out;
    if (kMemoryMeasured) {
        EXPECT_LT(r.peak_kb, 50 * 1024);
    }
    // The last record and the end line: the whole track reached the log.
    const std::string log = read_file(zlog);
    EXPECT_EQ(log.substr(0, 37), "zarnlog 1.0 Wed May  1 00:00:00 2024\n");
    EXPECT_NE(log.find("1 37.999999 -75.300001 0.0 0 05/12/2024 13:46:39\nend Sun May 12 13:46:39 2024\n"),
              std::string::npos);
}

}  // namespace
