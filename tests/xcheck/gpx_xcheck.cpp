// The GPX reader and writer against gpsbabel, on every real file: the same waypoints, routes
// and tracks, their names and every point (positions to 1e-7 degrees, times to the second);
// gpsbabel reads what we write back with the same points, and what we write validates
// against the GPX 1.1 schema.
#include "gpx/gpx_reader.h"
#include "gpx/gpx_writer.h"
#include "tests/testutil/gpx_collect.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using zarn::test::GpxCollected;
using zarn::test::have_program;
using zarn::test::run;

namespace {

// One point as gpsbabel prints it: unicsv has six decimals, so a style of our own gives nine.
struct Row {
    double lat = 0, lon = 0;
    long long time = 0;   // 0: none
    std::string name;
};

const char kStyle[] =
    "FIELD_DELIMITER TAB\nRECORD_DELIMITER NEWLINE\nBADCHARS TAB\n"
    "OFIELD LAT_DECIMAL, \"\", \"%.9f\"\nOFIELD LON_DECIMAL, \"\", \"%.9f\"\n"
    "OFIELD GMT_TIME, \"\", \"%s\"\nOFIELD SHORTNAME, \"\", \"%s\"\n";

std::vector<Row> babel_rows(const std::string &file, const std::string &style, const char *kind)
{
    const std::string keep = kind;
    const std::string nuke = keep == "w" ? "routes,tracks" : keep == "r" ? "waypoints,tracks"
                                                                         : "waypoints,routes";
    const auto r = run({"gpsbabel", "-" + keep, "-i", "gpx", "-f", file, "-x", "nuketypes," + nuke,
                        "-o", "xcsv,style=" + style, "-F", "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<Row> rows;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
        Row row;
        char name[4096] = "";
        if (std::sscanf(line.c_str(), "%lf\t%lf\t%lld\t%4095[^\n]", &row.lat, &row.lon, &row.time, name) < 3)
            continue;
        row.name = name;
        rows.push_back(row);
    }
    return rows;
}

std::vector<Row> our_rows(const std::vector<GpxPoint> &points)
{
    std::vector<Row> rows;
    for (const GpxPoint &p : points)
        rows.push_back({p.lat, p.lon, p.has_time ? static_cast<long long>(p.time) : 0, p.name});
    return rows;
}

void expect_same(const std::vector<Row> &ours, const std::vector<Row> &babel, const std::string &what)
{
    ASSERT_EQ(ours.size(), babel.size()) << what;
    for (size_t i = 0; i < ours.size(); ++i) {
        EXPECT_NEAR(ours[i].lat, babel[i].lat, 1e-7) << what << " point " << i;
        EXPECT_NEAR(ours[i].lon, babel[i].lon, 1e-7) << what << " point " << i;
        EXPECT_EQ(ours[i].time, babel[i].time) << what << " point " << i;
        EXPECT_EQ(ours[i].name, babel[i].name) << what << " point " << i;
    }
}

std::vector<GpxPoint> flat(const std::vector<GpxCollected::Path> &paths)
{
    std::vector<GpxPoint> out;
    for (const auto &p : paths)
        for (const auto &s : p.segments) out.insert(out.end(), s.begin(), s.end());
    return out;
}

std::string xpath(const std::string &file, const std::string &expr)
{
    std::string out = run({"xmllint", "--xpath", expr, file}).out;
    if (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
}

// Route and track structure as gpsbabel sees it: its own GPX output, counted by xmllint.
void expect_same_structure(const GpxCollected &ours, const std::string &file, zarn::test::TempDir &tmp)
{
    const std::string babel = tmp.file("babel.gpx");
    ASSERT_EQ(run({"gpsbabel", "-i", "gpx", "-f", file, "-o", "gpx,gpxver=1.1", "-F", babel}).status, 0);
    const auto count = [&](const std::string &e) {
        return std::atoi(xpath(babel, "count(//*[local-name()='" + e + "'])").c_str());
    };
    EXPECT_EQ(count("wpt"), static_cast<int>(ours.waypoints.size())) << file;
    ASSERT_EQ(count("rte"), static_cast<int>(ours.routes.size())) << file;
    ASSERT_EQ(count("trk"), static_cast<int>(ours.tracks.size())) << file;
    const auto name_of = [&](const char *e, size_t i) {
        return xpath(babel, "string((//*[local-name()='" + std::string(e) + "'])[" + std::to_string(i + 1) +
                                "]/*[local-name()='name'])");
    };
    for (size_t i = 0; i < ours.routes.size(); ++i)
        EXPECT_EQ(ours.routes[i].info.name, name_of("rte", i)) << file << " route " << i;
    for (size_t i = 0; i < ours.tracks.size(); ++i) {
        EXPECT_EQ(ours.tracks[i].info.name, name_of("trk", i)) << file << " track " << i;
        const std::string segs = xpath(babel, "count((//*[local-name()='trk'])[" + std::to_string(i + 1) +
                                                  "]/*[local-name()='trkseg'])");
        EXPECT_EQ(std::atoi(segs.c_str()), static_cast<int>(ours.tracks[i].segments.size()))
            << file << " track " << i;
    }
}

std::vector<std::string> real_files()
{
    std::vector<std::string> files;
    const std::string dir = zarn::test::data_path("gpx");
    if (dir.empty()) return files;
    for (const std::string &n : zarn::test::dir_entries(dir))
        if (n.size() > 4 && n.compare(n.size() - 4, 4, ".gpx") == 0) files.push_back(dir + "/" + n);
    return files;
}

// Everything read, written back with the writer.
std::string write_back(const GpxCollected &c)
{
    std::string out;
    GpxWriter w([&out](std::string_view b) {
        out += b;
        return true;
    });
    for (const GpxPoint &p : c.waypoints) w.Waypoint(p);
    for (const auto &r : c.routes) {
        w.RouteBegin(r.info);
        for (const GpxPoint &p : r.segments[0]) w.RoutePoint(p);
        w.RouteEnd();
    }
    for (const auto &t : c.tracks) {
        w.TrackBegin(t.info);
        for (size_t s = 0; s < t.segments.size(); ++s) {
            w.SegmentBegin();
            for (const GpxPoint &p : t.segments[s]) w.TrackPoint(p);
            w.SegmentEnd(t.segment_info[s]);
        }
        w.TrackEnd();
    }
    w.Finish();
    return out;
}

class GpxAgainstGpsbabel : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZARN_REQUIRE_DATA("gpx");
        if (!have_program("gpsbabel") || !have_program("xmllint"))
            GTEST_SKIP() << "gpsbabel or xmllint is not installed";
        style_ = tmp_.file("rows.style");
        zarn::test::write_file(style_, kStyle);
    }
    void expect_as_gpsbabel_reads(const GpxCollected &ours, const std::string &file)
    {
        expect_same(our_rows(ours.waypoints), babel_rows(file, style_, "w"), file + " waypoints");
        expect_same(our_rows(flat(ours.routes)), babel_rows(file, style_, "r"), file + " route points");
        expect_same(our_rows(flat(ours.tracks)), babel_rows(file, style_, "t"), file + " track points");
        expect_same_structure(ours, file, tmp_);
    }
    zarn::test::TempDir tmp_;
    std::string style_;
};

TEST_F(GpxAgainstGpsbabel, EveryRealFileReadsAsGpsbabelReadsIt)
{
    const auto files = real_files();
    ASSERT_FALSE(files.empty());
    for (const std::string &file : files) {
        GpxCollected ours;
        const GpxResult r = ReadGpxFile(file, ours);
        ASSERT_TRUE(r.ok) << r.message;
        expect_as_gpsbabel_reads(ours, file);
    }
}

TEST_F(GpxAgainstGpsbabel, WhatWeWriteValidatesAndGpsbabelReadsTheSamePoints)
{
    const std::string schema = std::string(ZARN_SOURCE_DIR) + "/tests/xcheck/schemas/gpx11.xsd";
    for (const std::string &file : real_files()) {
        GpxCollected ours;
        ASSERT_TRUE(ReadGpxFile(file, ours).ok);
        const std::string written = tmp_.file("written.gpx");
        zarn::test::write_file(written, write_back(ours));
        const auto v = run({"xmllint", "--noout", "--schema", schema, written});
        EXPECT_EQ(v.status, 0) << file << ": " << v.err;
        // gpsbabel on our file against what we read from the original.
        expect_as_gpsbabel_reads(ours, written);
    }
}

}  // namespace
