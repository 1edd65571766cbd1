// The heading line: a replayed capture whose compass points the bow at 045 while the boat
// makes good 090 shows a solid heading line from the marker at 045 beside the dashed
// course-over-ground line at 090; when the capture's headings stop, the heading line goes
// within a few seconds and the course line stays. The page printed meanwhile shows it too.
#include "tests/harness/harness.h"
#include "tests/testutil/gpsserver_support.h"
#include "tests/window/gps_screen.h"
#include "tests/window/printed_page.h"

#include <gtest/gtest.h>

#include "trail/trail_view.h"   // after gtest: X's macros (None, Bool) clash with its names

#include <cmath>
#include <cstdio>
#include <string>

using namespace zarn::test;

namespace {

struct Spot {
    int x, y;
};

// A picture map of one colour, 1000 x 800 pixels from 0.8N 0E (pixel 0, 0) to 0N 1E
// (1000, 800): a thousandth of a degree a pixel both ways, and so near the equator that a
// true bearing is the same angle on the screen.
const Rgb kSea = Rgb::hex(0xa0d0f0), kBlue = Rgb::hex(0x0000ff), kBlack = Rgb::hex(0x000000);

void write_map(const TempDir &dir)
{
    std::string xpm = "/* XPM */\nstatic char *test[] = {\n\"1000 800 1 1\",\n\"a c #a0d0f0\",\n";
    const std::string row(1000, 'a');
    for (int y = 0; y < 800; ++y) xpm += "\"" + row + (y + 1 < 800 ? "\",\n" : "\"\n");
    xpm += "};\n";
    write_file(dir.file("test.xpm"), xpm);
    write_file(dir.file("test.des"), "Test map\ntest\n\n004800N0000000E, 0, 0\n000000N0010000E, 1000, 800\n\n");
    write_file(dir.file("map.db"), "");
}

std::string sentence(const std::string &body)
{
    unsigned sum = 0;
    for (char c : body) sum ^= static_cast<unsigned char>(c);
    char tail[8];
    std::snprintf(tail, sizeof tail, "*%02X\r\n", sum);
    return "$" + body + tail;
}

// At map pixel (100, 80), clear of the dialog that tells where the print went, creeping east
// at a logged 30 knots (the COG line 50 pixels long) with the bow at 045 for the first
// `with_heading` epochs, then no heading.
std::string capture(int epochs, int with_heading)
{
    std::string out;
    char body[128];
    for (int i = 0; i < epochs; ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "12%02d%02d.00", i / 60, i % 60);
        // 0.72N 0.1E, a metre east each epoch.
        const double lon_minutes = 6.0 + i * 0.0005;
        std::snprintf(body, sizeof body, "GPRMC,%s,A,0043.2000,N,000%07.4f,E,30.0,90.0,010624,,,A", time,
                      lon_minutes);
        out += sentence(body);
        std::snprintf(body, sizeof body, "GPGGA,%s,0043.2000,N,000%07.4f,E,1,08,1.0,5.0,M,0.0,M,,", time,
                      lon_minutes);
        out += sentence(body);
        if (i < with_heading) out += sentence("HEHDT,45.0,T");
    }
    return out;
}

// Where the marker is drawn about (100, 80), or (-1, -1).
Spot marker(const Image &view)
{
    for (int kind = 1; kind <= 3; ++kind)
        for (int dy = -4; dy <= 4; ++dy)
            for (int dx = -4; dx <= 4; ++dx)
                if (mark_mismatches(view, kind, 100 + dx, 80 + dy) == 0) return {100 + dx, 80 + dy};
    return {-1, -1};
}

// Within what the paper's three decimals of a colour round to.
bool near(Rgb a, Rgb b) { return std::abs(a.r - b.r) <= 2 && std::abs(a.g - b.g) <= 2 && std::abs(a.b - b.b) <= 2; }

// How many of the points 14 to `to` pixels from `from` along the screen bearing show
// `colour` within a pixel of the ray.
int along(const Image &view, Spot from, double bearing, int to, Rgb colour)
{
    const double a = bearing * M_PI / 180.0;
    int n = 0;
    for (int d = 14; d <= to; ++d) {
        const int x = static_cast<int>(std::lround(from.x + d * std::sin(a)));
        const int y = static_cast<int>(std::lround(from.y - d * std::cos(a)));
        bool hit = false;
        for (int e = -1; e <= 1 && !hit; ++e)
            for (int f = -1; f <= 1 && !hit; ++f) hit = near(view.at(x + e, y + f), colour);
        n += hit;
    }
    return n;
}

}  // namespace

TEST(HeadingLine, PointsAtTheHeadingFromTheMarkerBesideTheCourseLine)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps, work;
    write_map(maps);
    // Eight times faster: 30 s of headings to see, then the capture goes on without.
    write_file(work.file("capture.nmea"), capture(480, 240));
    Child server;
    const int port = StartGpsServer(server, {"--replay", work.file("capture.nmea"), "--speed", "8"},
                                    work.file("server.log"));
    ASSERT_GT(port, 0) << read_file(work.file("server.log"));

    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.general = {"instruments=off"};
    o.sections = "[Maps]\r\ncurrent=test.des\r\n[Servers]\r\nserver1=127.0.0.1:" + std::to_string(port) +
                 "\r\n[Printing]\r\nfilename=" + work.file("heading.ps") + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);
    auto view = [&] { return x.capture(x.geometry(draw)); };
    ASSERT_TRUE(choose_menu(v, "gps", "Start Tracking"));

    const int heading_points = kHeadingLinePixels - 14 + 1 - 4;   // past the marker, short of the end
    Spot at{-1, -1};
    Image img = view();
    EXPECT_TRUE(wait_until([&] {
        img = view();
        at = marker(img);
        return at.x >= 0 && along(img, at, 45, kHeadingLinePixels - 4, kBlue) == heading_points;
    }, milliseconds(30000))) << v.save_screenshot("heading") << read_file(work.file("server.log"));
    ASSERT_GE(at.x, 0) << "no marker";
    // The course over the ground is dashed, black, at 090, and the heading line is not there.
    EXPECT_GE(along(img, at, 90, 46, kBlack), 12) << v.save_screenshot("course");
    EXPECT_EQ(along(img, at, 90, 46, kBlue), 0);
    EXPECT_EQ(along(img, at, 45, kHeadingLinePixels - 4, kBlack), 0);
    // Nothing of it past its length.
    EXPECT_EQ(along(img, at, 45, kHeadingLinePixels + 10, kBlue) - along(img, at, 45, kHeadingLinePixels + 2, kBlue), 0);

    // On paper too, where the screen shows it.
    if (have_program("gs")) {
        const std::string ps = work.file("heading.ps");
        const Rect area = x.geometry(draw);
        x.point_into(draw);
        x.key("ctrl+p");
        ASSERT_TRUE(wait_until([&] { return file_exists(ps) && read_file(ps).find("%%Trailer") != std::string::npos; }))
            << v.output();
        const int w = area.width, h = area.height;
        Image paper;
        std::string why;
        ASSERT_TRUE(PrintedPageAsView(ps, w, h, work.file("page.ppm"), &paper, &why)) << why;
        EXPECT_EQ(along(paper, at, 45, kHeadingLinePixels - 4, kBlue), heading_points) << "heading line printed";
        EXPECT_EQ(along(paper, at, 90, 46, kBlue), 0);
    }

    // The headings stop: the line goes once the last is stale, the course line stays.
    EXPECT_TRUE(wait_until([&] {
        img = view();
        at = marker(img);
        return at.x >= 0 && along(img, at, 45, kHeadingLinePixels - 4, kBlue) == 0;
    }, milliseconds(60000))) << v.save_screenshot("heading-gone");
    EXPECT_GE(along(img, at, 90, 46, kBlack), 12) << v.save_screenshot("course-after");
}
