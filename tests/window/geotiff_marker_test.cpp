// The GPS marker on a GeoTIFF placed by its keys: for a fix at a known position, the marker
// is drawn on the pixel gdaltransform gives for that position (at zoom 4): a UTM map, and a
// map placed only by ground control points (GDAL's polynomial through them).
#include "tests/harness/harness.h"
#include "tests/testutil/gcp_fixture.h"
#include "tests/testutil/gpsserver_support.h"
#include "tests/window/gps_screen.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace zarn::test;

namespace {

bool accepts(int port)
{
    const int s = socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return false;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(static_cast<uint16_t>(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = connect(s, reinterpret_cast<sockaddr *>(&a), sizeof a) == 0;
    close(s);
    return ok;
}

struct MarkerMap {
    const char *label;
    // Makes the map `out` from the real GeoTIFF; "" when made, else why not.
    std::string (*make)(const std::string &source, const std::string &out);
};
void PrintTo(const MarkerMap &m, std::ostream *os) { *os << m.label; }

std::string utm(const std::string &source, const std::string &out)
{
    const RunResult made = run({"gdalwarp", "-q", "-t_srs", "EPSG:32616", "-co", "TILED=YES", source, out});
    return made.status == 0 ? "" : made.err;
}

// Nine points in latitude and longitude: a second-order fit of the Mercator source.
std::string control_points(const std::string &source, const std::string &out)
{
    return make_gcp_geotiff(source, out,
                            {{0, 0}, {512, 0}, {0, 402}, {512, 402}, {256, 200}, {100, 300}, {400, 80}, {50, 150},
                             {300, 350}},
                            "EPSG:4326");
}

class GeoTiffMarker : public ::testing::TestWithParam<MarkerMap> {};

}  // namespace

TEST_P(GeoTiffMarker, AFixLandsOnThePixelGdaltransformGives)
{
    if (!have_program("Xvfb") || !have_program("gdalwarp") || !have_program("gdaltransform"))
        GTEST_SKIP() << "needs Xvfb, gdalwarp and gdaltransform";
    const std::string source = data_path("geotiff/CoastwatchSST-geotiff.tif");
    if (source.empty()) GTEST_SKIP() << "real GeoTIFF not found";
    TempDir maps, dir;
    const std::string tif = maps.file("m.tif");
    ASSERT_EQ(GetParam().make(source, tif), "");
    write_file(maps.file("map.db"), "");

    // A fix inside the map, and the pixel GDAL puts it on.
    const double lat = 24.25, lon = -88.5;
    std::ostringstream in;
    in.precision(12);
    in << lon << ' ' << lat << '\n';
    const RunResult back = run({"gdaltransform", "-i", "-t_srs", "EPSG:4326", tif}, in.str());
    ASSERT_EQ(back.status, 0) << back.err;
    double col = 0, row = 0;
    ASSERT_EQ(std::sscanf(back.out.c_str(), "%lf %lf", &col, &row), 2) << back.out;
    const int vx = int(std::floor(col)) / 4, vy = int(std::floor(row)) / 4;

    ReservedPort port;
    ASSERT_NE(port.port(), 0);
    char line[160];
    std::string log = "zarnlog 1.0 Thu Dec 17 10:00:00 2026\n";
    for (int t = 0; t < 600; ++t) {
        std::snprintf(line, sizeof line, "1 %.9f %.9f 5.0 3 12/17/2026 10:%02d:%02d\n", lat, lon, t / 60, t % 60);
        log += line;
    }
    write_file(dir.file("track.zlog"), log + "end Thu Dec 17 10:30:00 2026\n");
    Process server({ZARN_GPSSERVER_BIN, "--listen", "127.0.0.1", "--port", std::to_string(port.port()), "--replay",
                    dir.file("track.zlog")},
                   {}, dir.path(), dir.file("server.log"));
    ASSERT_TRUE(wait_until([&] { return !server.running() || accepts(port.port()); }));
    ASSERT_TRUE(server.running()) << server.output();

    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.sections = "[Maps]\r\ncurrent=m.tif\r\n[Servers]\r\nserver1=127.0.0.1:" + std::to_string(port.port()) + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    ASSERT_TRUE(wait_until([&] { return x.title(v.main_window()) == "Kelvor Map Viewer - [m.tif]"; }))
        << x.title(v.main_window());
    if (const XWindow s = x.find_by_instance("splash")) {
        const Rect r = x.geometry(s);
        x.click(r.x + r.width / 2, r.y + r.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x.viewable(s); }));
    }
    const XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);
    const Rect area = x.geometry(draw);
    ASSERT_LT(vx + 8, area.width);
    ASSERT_LT(vy + 8, area.height);

    // Gps, Start Tracking.
    const Rect gps = x.geometry(v.widget_window("gps"));
    x.click(gps.x + gps.width / 2, gps.y + gps.height / 2);
    XWindow item = 0;
    ASSERT_TRUE(wait_until([&] {
        item = v.widget_window("Start Tracking", true);
        return item && x.viewable(item);
    }));
    const Rect r = x.geometry(item);
    x.click(r.x + r.width / 2, r.y + r.height / 2);
    x.move(area.x + area.width - 3, area.y + area.height - 3);
    EXPECT_TRUE(wait_until([&] { return mark_mismatches(x.capture(area), 3, vx, vy) == 0; }, milliseconds(30000)))
        << "no marker at view pixel " << vx << "," << vy << ": "
        << v.save_screenshot(std::string("geotiff-marker-") + GetParam().label);
}

INSTANTIATE_TEST_SUITE_P(Maps, GeoTiffMarker,
                         ::testing::Values(MarkerMap{"utm", utm}, MarkerMap{"control_points", control_points}),
                         [](const auto &info) { return std::string(info.param.label); });
