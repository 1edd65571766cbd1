// GPX in and out: times as GPX writes them, hostile files refused with the file and line and
// nothing of the user's touched, the route file's limits, and our own route, track log and
// object files through GPX and back byte for byte.
#include "gpx/gpx_export.h"
#include "gpx/gpx_import.h"
#include "gpx/gpx_reader.h"
#include "gpx/gpx_time.h"
#include "gpx/gpx_writer.h"
#include "objects/object_file.h"
#include "route/route_model.h"
#include "tests/testutil/gpx_collect.h"
#include "tests/testutil/testutil.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using zarn::test::GpxCollected;
using zarn::test::read_file;
using zarn::test::TempDir;
using zarn::test::write_file;

namespace {

constexpr std::time_t kNow = 1700000000;   // Tue Nov 14 22:13:20 2023

const char kHead11[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<gpx version=\"1.1\" creator=\"t\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n";

TEST(GpxTime, ReadsFractionsAndZones)
{
    struct Case {
        const char *text;
        bool ok;
        int64_t seconds;
        double fraction;
    } cases[] = {
        {"2013-03-09T20:45:12Z", true, 1362861912, 0.0},
        {"2023-01-16T18:02:26.000Z", true, 1673892146, 0.0},
        {"2001-11-28T21:05:28.25+02:00", true, 1006981528 - 7200, 0.25},
        {"2001-11-28T21:05:28-05:30", true, 1006981528 + 19800, 0.0},
        {"2001-11-28T21:05:28", true, 1006981528, 0.0},   // no zone: UTC
        {" 2000-02-29T00:00:00Z\n", true, 951782400, 0.0},
        {"2001-02-29T00:00:00Z", false, 0, 0},
        {"2001-11-28 21:05:28Z", false, 0, 0},
        {"2001-11-28T21:05:28.Z", false, 0, 0},
        {"2001-11-28T21:05:28Q", false, 0, 0},
        {"yesterday", false, 0, 0},
    };
    for (const Case &c : cases) {
        int64_t s = 0;
        double f = 0;
        ASSERT_EQ(ParseGpxTime(c.text, s, f), c.ok) << c.text;
        if (!c.ok) continue;
        EXPECT_EQ(s, c.seconds) << c.text;
        EXPECT_DOUBLE_EQ(f, c.fraction) << c.text;
    }
    EXPECT_EQ(FormatGpxTime(1362861912, 0), "2013-03-09T20:45:12Z");
    EXPECT_EQ(FormatGpxTime(1362861912, 0.25), "2013-03-09T20:45:12.250Z");
}

// GPX 1.0's course and speed, elements of other programs anywhere, and the document's
// metadata are read or passed over; written as 1.1 and read again, our fields stay.
TEST(GpxReader, SkipsWhatItDoesNotKnowAndKeepsSpeedAndCourse)
{
    const std::string doc =
        "<?xml version=\"1.0\"?>\n"
        "<gpx version=\"1.0\" xmlns=\"http://www.topografix.com/GPX/1/0\" xmlns:g=\"urn:other\">\n"
        "<g:wrapper><wpt lat=\"1\" lon=\"1\"><name>hidden</name></wpt></g:wrapper>\n"
        "<bounds minlat=\"0\" minlon=\"0\" maxlat=\"1\" maxlon=\"1\"/>\n"
        "<wpt lat=\"-33.865143\" lon=\"151.2099\"><name>Sydney &amp; co</name><g:x><name>no</name></g:x>"
        "<sym>Anchor</sym></wpt>\n"
        "<trk><name>T</name><trkseg><trkpt lat=\"10\" lon=\"20\"><ele>5.5</ele>"
        "<time>2005-05-01T10:12:47Z</time><course>271.5</course><speed>5.144444</speed></trkpt>"
        "</trkseg></trk></gpx>\n";
    GpxCollected a;
    ASSERT_TRUE(ReadGpx(doc, "a.gpx", a).ok);
    ASSERT_EQ(a.waypoints.size(), 1u);
    EXPECT_EQ(a.waypoints[0].name, "Sydney & co");
    EXPECT_EQ(a.waypoints[0].sym, "Anchor");
    ASSERT_EQ(a.tracks.size(), 1u);
    const GpxPoint &p = a.tracks[0].segments.at(0).at(0);
    EXPECT_TRUE(p.has_course && p.has_speed);

    std::string out;
    GpxWriter w([&](std::string_view b) { out += b; return true; });
    w.Waypoint(a.waypoints[0]);
    w.TrackBegin(a.tracks[0].info);
    w.SegmentBegin();
    w.TrackPoint(p);
    w.SegmentEnd({});
    w.TrackEnd();
    w.Finish();
    GpxCollected b;
    ASSERT_TRUE(ReadGpx(out, "b.gpx", b).ok) << out;
    const GpxPoint &q = b.tracks.at(0).segments.at(0).at(0);
    EXPECT_DOUBLE_EQ(q.course, 271.5);
    EXPECT_NEAR(q.knots, 10.0, 1e-5);   // 5.144444 m/s
    EXPECT_EQ(q.time, 1114942367);
    EXPECT_DOUBLE_EQ(q.ele, 5.5);
    EXPECT_EQ(b.waypoints.at(0).name, "Sydney & co");
}

std::string many(const char *open, const char *item, int n, const char *close)
{
    std::string s = std::string(kHead11) + open;
    for (int i = 0; i < n; ++i) s += item;
    return s + close + "</gpx>\n";
}

// Each hostile file is refused with its name and line, and the user's files (a track log
// and an object file that exist, a route directory with a route in it) are left exactly as
// they were: nothing is half-imported and no temporary file stays behind.
TEST(GpxImport, HostileFilesAreRefusedAndChangeNothing)
{
    const std::string good_trk = "<trk><trkseg><trkpt lat=\"1\" lon=\"2\"/></trkseg></trk>\n";
    struct Case {
        const char *what;
        std::string bytes;
        const char *line;   // "line N" the message must name
        const char *why;    // and a part of the reason
    } cases[] = {
        {"not XML", "GPX? no.\n", "line 1", "not XML"},
        {"empty", "", "line 1", "ends too early"},
        {"truncated", std::string(kHead11) + good_trk + "<trk><trkseg><trkpt lat=\"3\" lo", "line 4",
         "ends too early"},
        {"other XML", "<?xml version=\"1.0\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n", "line 2",
         "not a GPX file"},
        {"latitude 91", std::string(kHead11) + good_trk + "<trk><trkseg>\n<trkpt lat=\"91\" lon=\"0\"/></trkseg></trk></gpx>",
         "line 5", "latitude 91"},
        {"10 MB name", std::string(kHead11) + good_trk + "<wpt lat=\"0\" lon=\"0\"><name>" +
                           std::string(10 << 20, 'n') + "</name></wpt></gpx>",
         "line 4", "more than 65536 bytes"},
        {"entity bomb",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY a \"aaaaaaaaaa\">\n"
         "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
         "]>\n<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"0\" lon=\"0\">"
         "<name>&c;&c;&c;</name></wpt></gpx>\n",
         "line 3", "entit"},
        {"external entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE gpx [\n<!ENTITY x SYSTEM \"file:///etc/passwd\">\n]>\n"
         "<gpx version=\"1.1\" xmlns=\"http://www.topografix.com/GPX/1/1\"><wpt lat=\"0\" lon=\"0\">"
         "<name>&x;</name></wpt></gpx>\n",
         "line 3", "entit"},
        {"501 route points", many("<rte><name>long</name>\n", "<rtept lat=\"1\" lon=\"1\"/>\n", 501, "</rte>"),
         "line 504", "more than 500 waypoints"},
        {"comma in a route point name",
         std::string(kHead11) + good_trk + "<rte><rtept lat=\"1\" lon=\"1\"><name>a,b</name></rtept></rte></gpx>",
         "line 4", "comma"},
    };
    TempDir tmp, input;
    const std::string zlog = tmp.file("mine.zlog"), obj = tmp.file("zarn.obj"), routes = tmp.file("routes");
    const std::string zlog_bytes = "zarnlog 1.0 Thu Dec 31 23:59:58 1998\n1 1.000000 2.000000 0.0 0 12/31/1998 23:59:58\n";
    const std::string obj_bytes = "zarn.obj 1\npixmap  3\n\t480703N0113100E\n";
    write_file(zlog, zlog_bytes);
    write_file(obj, obj_bytes);
    ASSERT_EQ(mkdir(routes.c_str(), 0755), 0);
    write_file(routes + "/mine.zrou", "zarnroute 1.0 Thu Dec 31 23:59:58 1998\n,1.000000,2.000000,0.000000,,\n");
    const auto before_top = zarn::test::dir_entries(tmp.path());
    for (const Case &c : cases) {
        const std::string gpx = input.file("in.gpx");
        write_file(gpx, c.bytes);
        GpxCounts counts;
        std::vector<std::string> written;
        const GpxResult r = ImportGpxFiles(gpx, {routes, zlog, obj}, kNow, counts, written);
        EXPECT_FALSE(r.ok) << c.what;
        EXPECT_NE(r.message.find(gpx + ", " + c.line + ":"), std::string::npos) << c.what << ": " << r.message;
        EXPECT_NE(r.message.find(c.why), std::string::npos) << c.what << ": " << r.message;
        EXPECT_TRUE(written.empty()) << c.what;
        EXPECT_EQ(read_file(zlog), zlog_bytes) << c.what;
        EXPECT_EQ(read_file(obj), obj_bytes) << c.what;
        EXPECT_EQ(zarn::test::dir_entries(routes), std::vector<std::string>{"mine.zrou"}) << c.what;
        EXPECT_EQ(zarn::test::dir_entries(tmp.path()), before_top) << c.what;
    }
}

// A source of endless points, made as it is read: ten million of them never exist at once.
struct EndlessPoints {
    std::string head, item, tail;
    long long left;
    size_t at = 0;
    int part = 0;   // 0 head, 1 items, 2 tail, 3 done
    long read(char *buf, size_t n)
    {
        size_t got = 0;
        while (got < n && part < 3) {
            const std::string &s = part == 0 ? head : part == 1 ? item : tail;
            const size_t take = std::min(n - got, s.size() - at);
            s.copy(buf + got, take, at);
            got += take;
            at += take;
            if (at == s.size()) {
                at = 0;
                if (part != 1 || --left == 0) ++part;
            }
        }
        return static_cast<long>(got);
    }
};

// Ten million waypoints or route points: the import stops at its own limit, naming it,
// without holding the file.
TEST(GpxImport, TenMillionPointsStopAtTheLimitsNamed)
{
    struct Case {
        const char *open, *item, *close, *why;
    } cases[] = {
        {"", "<wpt lat=\"1\" lon=\"2\"/>\n", "", "more than 1000000 waypoints and line points"},
        {"<rte><name>r</name>\n", "<rtept lat=\"1\" lon=\"2\"/>\n", "</rte>", "more than 500 waypoints"},
    };
    for (const Case &c : cases) {
        EndlessPoints src{std::string(kHead11) + c.open, c.item, std::string(c.close) + "</gpx>\n", 10000000};
        GpxImportSink sink(nullptr, kNow);
        const GpxResult r = ReadGpxPull([&](char *b, size_t n) { return src.read(b, n); }, "big.gpx", sink);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.message.find(c.why), std::string::npos) << r.message;
        EXPECT_NE(r.message.find("big.gpx, line "), std::string::npos) << r.message;
        EXPECT_GT(src.left, 8000000);   // stopped early, not at the end of the file
    }
}

TEST(GpxImport, RouteFileNamesStayInTheirDirectory)
{
    struct Case {
        const char *name, *stem;
    } cases[] = {
        {"BELLEVUE", "BELLEVUE"},          {"Hwy 119 to Hwy 72", "Hwy 119 to Hwy 72"},
        {"../../etc/passwd", "_.._etc_passwd"}, {"..", "route"},
        {".hidden", "hidden"},             {"", "route"},
        {"a/b\\c:d", "a_b_c_d"},           {" \xc3\xa9t\xc3\xa9 ", "__t__"},
    };
    for (const Case &c : cases) EXPECT_EQ(RouteFileStem(c.name), c.stem) << c.name;
    EXPECT_EQ(RouteFileStem(std::string(300, 'x')).size(), 100u);
}

class GpxRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    static void reset()
    {
        while (object_list.head) object_delete(object_list.head);
        route_state = RouteState{};
    }
    // Exports the files, imports the GPX into a fresh directory; returns that directory.
    std::string through_gpx(const std::vector<std::string> &route_files, const std::string &zlog,
                            const std::string &objects, const std::string &name)
    {
        GpxExportInput in;
        for (const std::string &f : route_files) {
            ExportRoute r;
            const GpxResult lr = LoadRouteForExport(f, r);
            EXPECT_TRUE(lr.ok) << lr.message;
            in.routes.push_back(r);
        }
        in.track_log = zlog;
        if (!objects.empty()) {
            const GpxResult lr = LoadObjectsForExport(objects);
            EXPECT_TRUE(lr.ok) << lr.message;
            in.objects = &object_list;
        }
        const std::string gpx = tmp_.file(name + ".gpx");
        const GpxResult er = ExportGpxFile(gpx, in);
        EXPECT_TRUE(er.ok) << er.message;
        reset();
        const std::string dir = tmp_.file(name);
        EXPECT_EQ(mkdir(dir.c_str(), 0755), 0);
        GpxCounts counts;
        std::vector<std::string> written;
        const GpxResult ir = ImportGpxFiles(gpx, {dir, dir + "/t.zlog", dir + "/o.obj"}, kNow + 999, counts, written);
        EXPECT_TRUE(ir.ok) << ir.message;
        return dir;
    }
    TempDir tmp_;
};

// An object file the export cannot take says why: not one at all, or what of it is damaged
// (the reader's first note, on one line).
TEST_F(GpxRoundTrip, AnObjectFileThatCannotBeExportedSaysWhy)
{
    const struct {
        const char *name, *text, *said;
    } cases[] = {
        {"other.obj", "zarn.obj 2\n", "not an object file (its first line is not \"zarn.obj 1\")"},
        {"damaged.obj", "zarn.obj 1\npixmap  3\n\t140000N0140000E\nstray\n",
         "The object file is damaged; what could not be read: line 4: not a stamp, a line or one of their points"},
        {"stamp.obj", "zarn.obj 1\npixmap 16\n\t140000N0140000E\n", "Invalid pixmap index 16! Nothing will be drawn."},
    };
    for (const auto &c : cases) {
        reset();
        const std::string path = tmp_.file(c.name);
        write_file(path, c.text);
        const GpxResult r = LoadObjectsForExport(path);
        EXPECT_FALSE(r.ok) << c.name;
        EXPECT_EQ(r.message, path + ": " + c.said) << c.name;
    }
}

// Files made here the way the program writes them: a kept route header, texts in every
// field, an alarm radius; two log sections, the second cut off without its end line, a
// status other than 1, a speed, a record whose texts no time gives back; stamps and a line,
// one south of the equator.
TEST_F(GpxRoundTrip, OurOwnFilesComeBackByteForByte)
{
    const std::string route = tmp_.file("Trip home.zrou");
    write_file(route,
               "zarnroute 1.0 Thu Dec 31 23:59:58 1998\n"
               "Start,48.117300,11.516667,0.250000,By the <quay> & bridge,Default\n"
               ",-33.865143,151.209900,0.000000,,\n"
               "End \"here\",0.000001,-0.000001,12.500000,,Turn\n");
    const std::string zlog = tmp_.file("log.zlog");
    write_file(zlog,
               "zarnlog 1.0 Thu Dec 31 23:59:58 1998\n"
               "1 37.000000 -76.300000 5.2 12 12/31/1998 23:59:58\n"
               "2 37.000100 -76.300200 5.3 13 12/31/1998 23:59:59\n"
               "2 37.000100 -76.300200 5.3 13 1/1/1999 0:00:01\n"
               "end Fri Jan  1 00:00:01 1999\n"
               "zarnlog 1.0 Sat Jan  2 10:00:00 1999\n"
               "1 -0.500000 179.999999 0.0 -3 01/02/1999 10:00:00\n");
    const std::string objects = tmp_.file("zarn.obj");
    write_file(objects,
               "zarn.obj 1\npixmap  3\n\t480703N0113100E\npixmap  12\n\t003000S1791500W\n"
               "complex 3\n\t370000N0761800W\n\t370100N0761700W\n\t370200N0761600W\n");
    const std::string dir = through_gpx({route}, zlog, objects, "once");
    EXPECT_EQ(zarn::test::dir_entries(dir), (std::vector<std::string>{"Trip home.zrou", "o.obj", "t.zlog"}));
    EXPECT_EQ(read_file(dir + "/Trip home.zrou"), read_file(route));
    EXPECT_EQ(read_file(dir + "/t.zlog"), read_file(zlog));
    EXPECT_EQ(read_file(dir + "/o.obj"), read_file(objects));
}

// A real file imported, exported and imported again gives the same files of ours.
TEST_F(GpxRoundTrip, RealFilesImportedTwiceGiveTheSameFiles)
{
    for (const char *rel : {"gpx/gdb-sample.gpx", "gpx/humminbird-hwr.gpx", "gpx/lowrance-v2.gpx"}) {
        if (zarn::test::data_path(rel).empty()) GTEST_SKIP() << "real data not found: " << rel;
        const std::string name = std::string(rel).substr(4, std::strlen(rel) - 8);
        const std::string first = tmp_.file(name + "-1");
        ASSERT_EQ(mkdir(first.c_str(), 0755), 0);
        GpxCounts counts;
        std::vector<std::string> written;
        const GpxResult r = ImportGpxFiles(zarn::test::data_path(rel), {first, first + "/t.zlog", first + "/o.obj"},
                                           kNow, counts, written);
        ASSERT_TRUE(r.ok) << r.message;
        std::vector<std::string> routes;
        for (const std::string &e : zarn::test::dir_entries(first))
            if (e.size() > 5 && e.compare(e.size() - 5, 5, ".zrou") == 0) routes.push_back(first + "/" + e);
        EXPECT_EQ(static_cast<long long>(routes.size()), counts.routes) << rel;
        const bool has_tracks = counts.track_points > 0;
        const std::string again = through_gpx(routes, has_tracks ? first + "/t.zlog" : "", first + "/o.obj", name + "-2");
        EXPECT_EQ(zarn::test::dir_entries(again), zarn::test::dir_entries(first)) << rel;
        for (const std::string &e : zarn::test::dir_entries(first))
            EXPECT_EQ(read_file(again + "/" + e), read_file(first + "/" + e)) << rel << " " << e;
    }
}

}  // namespace

namespace {

// A track log and an object file that exist are appended to, as recording and saving would.
TEST(GpxImport, AnExistingLogAndObjectFileAreAppendedTo)
{
    TempDir tmp;
    const std::string zlog = tmp.file("mine.zlog"), obj = tmp.file("zarn.obj"), gpx = tmp.file("in.gpx");
    const std::string old_log = "zarnlog 1.0 Thu Dec 31 23:59:58 1998\nend Thu Dec 31 23:59:59 1998\n";
    const std::string old_obj = "zarn.obj 1\npixmap  3\n\t480703N0113100E\n";
    write_file(zlog, old_log);
    write_file(obj, old_obj);
    write_file(gpx, std::string(kHead11) +
                        "<wpt lat=\"-0.5\" lon=\"-0.5\"/>\n<trk><trkseg><trkpt lat=\"1\" lon=\"2\"><ele>3</ele>"
                        "<time>2024-05-01T12:00:00.75+01:00</time></trkpt></trkseg></trk></gpx>\n");
    GpxCounts counts;
    std::vector<std::string> written;
    const GpxResult r = ImportGpxFiles(gpx, {"", zlog, obj}, kNow, counts, written);
    ASSERT_TRUE(r.ok) << r.message;
    EXPECT_EQ(written, (std::vector<std::string>{zlog, obj}));
    EXPECT_EQ(read_file(zlog), old_log + "zarnlog 1.0 Wed May  1 11:00:00 2024\n"
                                         "1 1.000000 2.000000 0.0 3 05/01/2024 11:00:00\n"
                                         "end Wed May  1 11:00:00 2024\n");
    EXPECT_EQ(read_file(obj), old_obj + "pixmap  0\n\t003000S0003000W\n");
}

}  // namespace
