// The whole GPS road as a user meets it: a real receiver's capture played by gpsfake into
// gpsd, zarn-gpsserver reading that gpsd, and the viewer tracking on a calibrated BSB chart.
// The position mark must sit on the fix's chart pixel, the GPS monitor must show the 3D fix
// with gpsd's values, and a fix near the view's edge must re-centre the chart on it.
#include "tests/harness/harness.h"
#include "tests/testutil/gpsserver_support.h"
#include "tests/window/gps_screen.h"

#include "geo/coord_format.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <map>
#include <set>
#include <sstream>

using namespace zarn::test;

namespace {

constexpr int kZoom = 4;                          // a chart opens at zoom 4, top-left corner
constexpr double kDegLat = 1e-5, kDegLon = 1.5e-5;  // degrees per chart pixel (about 1 m)
constexpr int kSquare = 64;                       // checkerboard squares, in chart pixels
const Rgb kSquareA = Rgb::hex(0xe0d090), kSquareB = Rgb::hex(0x5090d0);
constexpr int kGreenMark = 3;                     // the mark of a 3D fix

Rgb chart_colour(int cx, int cy) { return (cx / kSquare + cy / kSquare) % 2 ? kSquareB : kSquareA; }

// A value as the server writes it: fixed with `decimals` places.
double served(double v, int decimals)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return std::strtod(buf, nullptr);
}

// A 3D fix of the capture as it reaches the viewer, and what the monitor shows for it with
// metric units, degrees, minutes and seconds, and UTC times.
struct Fix {
    double lat = 0, lon = 0;
    std::string lat_text, lon_text, alt_text;
    std::optional<std::string> speed_text;   // none: the report carries no speed
    std::optional<std::string> date_text, time_text;   // UTC, C locale; none without a time
};

std::vector<Fix> three_d_fixes(const std::vector<Tpv> &tpvs)
{
    std::vector<Fix> out;
    std::set<std::string> seen;
    for (const Tpv &t : tpvs) {
        if (t.mode != 3 || !t.lat || !t.lon || !t.alt) continue;
        Fix f;
        f.lat = served(*t.lat, 6);
        f.lon = served(*t.lon, 6);
        f.lat_text = FormatLatitude(kCoordDms, f.lat).c_str();
        f.lon_text = FormatLongitude(kCoordDms, f.lon).c_str();
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.0f", served(*t.alt, 1));
        f.alt_text = buf;
        if (t.speed) {
            const double knots = served(*t.speed * 3600.0 / 1852.0, 1);
            std::snprintf(buf, sizeof buf, "%.1f", knots * 1.852);
            f.speed_text = buf;
        }
        if (t.time) {
            std::tm tm{};
            gmtime_r(&*t.time, &tm);
            char date[32], time[32];
            std::strftime(date, sizeof date, "%x", &tm);
            std::strftime(time, sizeof time, "%X", &tm);
            f.date_text = date;
            f.time_text = time;
        }
        const std::string key = f.lat_text + f.lon_text + f.alt_text + f.speed_text.value_or("-") +
                                f.date_text.value_or("-") + f.time_text.value_or("-");
        if (seen.insert(key).second) out.push_back(f);
    }
    return out;
}

// A plate carrée chart, REF points at its corners.
struct Chart {
    int width = 0, height = 0;
    double north = 0, west = 0;   // top-left corner
    double x_of(double lon) const { return (lon - west) / kDegLon; }
    double y_of(double lat) const { return (north - lat) / kDegLat; }
    bool holds(int cx, int cy) const { return cx >= 0 && cy >= 0 && cx < width && cy < height; }
};

// Writes a checkerboard chart `name` into `dir` whose pixel (cx, cy) lies at `at`.
Chart make_chart(const TempDir &dir, const TempDir &work, const std::string &name,
                 const std::string &title, int width, int height, const Fix &at, double cx,
                 double cy, std::string &error)
{
    Chart c;
    c.width = width;
    c.height = height;
    c.west = at.lon - cx * kDegLon;
    c.north = at.lat + cy * kDegLat;
    std::string ppm = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    const size_t header = ppm.size();
    ppm.resize(header + size_t(width) * height * 3);
    char *p = ppm.data() + header;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const Rgb col = chart_colour(x, y);
            *p++ = char(col.r);
            *p++ = char(col.g);
            *p++ = char(col.b);
        }
    const std::string ppm_path = work.file(name + ".ppm");
    write_file(ppm_path, ppm);
    std::vector<std::string> argv = {ZARN_TOOL_BIN, "kap", "encode", "--title", title};
    for (auto [x, y] : {std::pair{0, 0}, {width - 1, 0}, {width - 1, height - 1}, {0, height - 1}}) {
        char ref[128];
        std::snprintf(ref, sizeof ref, "%d,%d,%.10f,%.10f", x, y, c.north - y * kDegLat,
                      c.west + x * kDegLon);
        argv.push_back("--ref");
        argv.push_back(ref);
    }
    argv.push_back(ppm_path);
    argv.push_back(dir.file(name));
    const RunResult r = run(argv);
    if (r.status != 0) error = "kap encode: " + r.err;
    return c;
}

struct Pixel {
    int x = 0, y = 0;
    auto operator<=>(const Pixel &) const = default;
};

// The view pixel of a chart pixel as the viewer finds it: the fit's value truncated, less the
// origin, divided by the zoom.
int view_of(double chart_px, int origin) { return (int(std::trunc(chart_px)) - origin) / kZoom; }

// Where the mark of each fix may be drawn from this origin (a hair either side of the exact
// chart pixel, for the rounding of the fit).
std::set<Pixel> mark_places(const Chart &c, const std::vector<Fix> &fixes, int ox, int oy)
{
    std::set<Pixel> out;
    for (const Fix &f : fixes)
        for (double d : {-0.05, 0.0, 0.05})
            out.insert({view_of(c.x_of(f.lon) + d, ox), view_of(c.y_of(f.lat) + d, oy)});
    return out;
}

// The view's origin after centring on view pixel (x, y) from origin 0: the pixel's offset from
// the centre times the zoom, kept so that origin plus the view's size in view pixels stays
// within the chart.
int centred(int x, int view, int chart)
{
    int o = (x - view / 2) * kZoom;
    if (o < 0) o = 0;
    if (o + view > chart) o = chart - view;
    return o < 0 ? 0 : o;
}

// Sampled view pixels that do not show the chart from this origin; pixels near `skip` (the
// mark's places) and pixels past the chart are left out.
int chart_mismatches(const Image &view, const Chart &c, int ox, int oy,
                     const std::set<Pixel> &skip = {})
{
    if (view.empty()) return -1;
    int bad = 0;
    for (int vy = 3; vy < view.height(); vy += 17)
        for (int vx = 3; vx < view.width(); vx += 13) {
            bool near = false;
            for (const Pixel &s : skip) near = near || (std::abs(vx - s.x) < 12 && std::abs(vy - s.y) < 12);
            const int cx = ox + vx * kZoom, cy = oy + vy * kZoom;
            if (near || !c.holds(cx, cy)) continue;
            if (!(view.at(vx, vy) == chart_colour(cx, cy))) ++bad;
        }
    return bad;
}

bool mark_at_one_of(const Image &view, const std::set<Pixel> &places)
{
    for (const Pixel &p : places)
        if (mark_mismatches(view, kGreenMark, p.x, p.y) == 0) return true;
    return false;
}

class GpsChain : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override
    {
        name = GetParam();
        ZARN_REQUIRE_DATA(name);
        ZARN_REQUIRE_DATA(name + ".chk");
        for (const char *p : {"gpsfake", "gpsd", "Xvfb"})
            if (!have_program(p)) GTEST_SKIP() << "needs " << p;
        const std::vector<Tpv> tpvs = read_tpvs(data_path(name + ".chk"));
        // gpsd's own output for the capture decides what there is to follow: a receiver
        // that does not end on a 3D fix there (none at all, or one it loses again) gives the
        // viewer no steady fix to track, recentre on and show.
        if (tpvs.empty() || tpvs.back().mode != 3)
            GTEST_SKIP() << name << ".chk does not end on a 3D fix: nothing steady to follow";
        fixes = three_d_fixes(tpvs);
        ASSERT_FALSE(fixes.empty()) << name << " has no 3D fix with a position and altitude";
        write_file(maps.file("map.db"), "");
    }

    std::string logs()
    {
        return "--- gpsfake:\n" + read_file(work.file("gpsfake.log")) + "--- server:\n" +
               read_file(work.file("server.log"));
    }

    // gpsfake and its gpsd, then our server on a port of its own choosing; returns once the
    // server passes on a 3D fix.
    void start_chain()
    {
        const int gpsd_port = gpsd_port_.port();
        ASSERT_TRUE(StartGpsfake(gpsfake, data_path(name), gpsd_port, false,
                                 work.file("gpsfake.log")))
            << "gpsd does not list gpsfake's receiver " << logs();
        port = StartGpsServer(server, {"--gpsd", "127.0.0.1:" + std::to_string(gpsd_port)},
                              work.file("server.log"), 30.0);
        ASSERT_GT(port, 0) << logs();
        const int fd = ConnectLoopback(port);
        ASSERT_GE(fd, 0);
        std::string reply;
        for (double end = Now() + 60.0; Now() < end; usleep(50000)) {
            reply = Ask(fd, "SPDAVM");
            if (reply.find(",M=3") != std::string::npos) break;
        }
        close(fd);
        ASSERT_NE(reply.find(",M=3"), std::string::npos) << "last reply " << reply << logs();
    }

    std::unique_ptr<Viewer> start_viewer(const std::string &chart)
    {
        Viewer::Options o;
        o.mapdir = maps.path();
        o.general = {"units=metric", "ddd=0", "useutc=on", "instruments=off"};
        // No trail: the chart is compared pixel by pixel away from the fixes' own places,
        // and the line joining two fixes that the viewer happened to sample (which two
        // depends on timing) would cross it.
        o.sections = "[Maps]\r\ncurrent=" + chart + "\r\n[Servers]\r\nserver1=127.0.0.1:" +
                     std::to_string(port) + "\r\n[Trail]\r\nshown=off\r\n";
        auto v = std::make_unique<Viewer>(*x, o);
        if (!v->wait_main_window()) ADD_FAILURE() << "no main window\n" << v->output();
        return v;
    }

    Rect view_rect(Viewer &v)
    {
        const XWindow w = v.widget_window("draw_w");
        return w ? x->geometry(w) : Rect{};
    }

    std::string name;
    std::vector<Fix> fixes;
    TempDir maps, work;
    ReservedPort gpsd_port_;   // before the children: held until they are gone
    Child gpsfake, server;
    int port = 0;
    std::unique_ptr<XServer> x;
};

TEST_P(GpsChain, TrackingOnAChartFollowsTheReceiver)
{
    start_chain();
    if (HasFatalFailure()) return;
    x = std::make_unique<XServer>();

    // The fix well inside the view: at view pixel (200, 150) from the chart's corner.
    std::string error;
    const Chart inside = make_chart(maps, work, "chain.kap", "Chain Inside", 2000, 1600, fixes[0],
                                    4 * 200 + 1.5, 4 * 150 + 1.5, error);
    ASSERT_EQ(error, "");
    auto v = start_viewer("chain.kap");
    const Rect area = view_rect(*v);
    ASSERT_GT(area.width, 300);
    ASSERT_GT(area.height, 200);
    ASSERT_TRUE(wait_until([&] { return chart_mismatches(x->capture(area), inside, 0, 0) == 0; }))
        << "the chart is not shown at zoom 4 " << v->save_screenshot("chain-chart");

    // Tracking through the main toolbar's Toggle Tracking button, its last but one.
    std::vector<const WidgetInfo *> tools;
    for (const WidgetInfo *t : v->widgets().find_all("tool"))
        if (t->path.find(".main_w.work_area.toolbar.") != std::string::npos) tools.push_back(t);
    ASSERT_GE(tools.size(), 2u);
    click_centre(*x, x->geometry(tools[tools.size() - 2]->window));

    const std::set<Pixel> places = mark_places(inside, fixes, 0, 0);
    for (const Pixel &p : places) ASSERT_TRUE(p.x >= 20 && p.y >= 20) << "fixture: too near the edge";
    EXPECT_TRUE(wait_until([&] { return mark_at_one_of(x->capture(area), places); },
                           milliseconds(60000)))
        << "no green mark at (200, 150) " << v->save_screenshot("chain-mark") << logs();
    // Far from the edges: the chart did not move.
    EXPECT_EQ(chart_mismatches(x->capture(area), inside, 0, 0, places), 0)
        << v->save_screenshot("chain-moved");

    // The monitor shows the 3D fix with one report's values, field by field.
    ASSERT_TRUE(choose_menu(*v, "gps", "Monitor GPS..."));
    const XWindow monitor = x->wait_window("Monitor GPS Connection");
    ASSERT_NE(monitor, 0u) << v->save_screenshot("chain-nomonitor");
    // The fields, found once: every reading of the widget tree costs the viewer a round.
    std::map<std::string, XWindow> fields;
    ASSERT_TRUE(wait_until([&] {
        for (const char *f : {"status", "lat", "lon", "elev", "vel", "dat", "tim"})
            if (!(fields[f] = v->widget_window(std::string("bul.") + f, true))) return false;
        return true;
    })) << "the monitor's fields are not found";
    const Fix *shown = nullptr;
    EXPECT_TRUE(wait_until([&] {
        std::map<std::string, Image> img;
        for (const auto &[f, w] : fields) img[f] = padded_capture(*x, w);
        auto shows = [&](const char *f, const std::string &text) {
            return x->find_text(img[f], text).has_value();
        };
        if (!shows("status", "3D fix")) return false;
        for (const Fix &f : fixes)
            if (shows("lat", f.lat_text) && shows("lon", f.lon_text.substr(0, 10)) &&
                shows("elev", f.alt_text) && (!f.speed_text || shows("vel", *f.speed_text))) {
                shown = &f;
                return true;
            }
        return false;
    }, milliseconds(60000), milliseconds(200)))
        << "the monitor does not show a 3D fix of " << name << " (first: " << fixes[0].lat_text
        << " " << fixes[0].lon_text << " " << fixes[0].alt_text << " m) "
        << v->save_screenshot("chain-monitor");
    // A capture whose reports carry times shows one of them as date and time.
    std::vector<std::pair<std::string, std::string>> times;
    for (const Fix &f : fixes)
        if (f.date_text) times.emplace_back(*f.date_text, *f.time_text);
    if (!times.empty()) {
        EXPECT_TRUE(wait_until([&] {
            const Image date = padded_capture(*x, fields["dat"]);
            const Image time = padded_capture(*x, fields["tim"]);
            for (const auto &[d, t] : times)
                if (x->find_text(date, d) && x->find_text(time, t)) return true;
            return false;
        }, milliseconds(60000), milliseconds(200)))
            << "no report's date and time, e.g. " << times[0].first << " " << times[0].second
            << " " << v->save_screenshot("chain-monitor-time");
    }

    // The units of the profile, and the tracking button offers to stop (set by a heartbeat
    // after the monitor opened).
    EXPECT_TRUE(wait_until([&] {
        return text_in(*x, monitor, "meters") && text_in(*x, monitor, "kmh") &&
               text_in(*x, monitor, "Stop");
    })) << v->save_screenshot("chain-monitor-labels");
    if (shown) RecordProperty("monitor", shown->lat_text + " " + shown->lon_text);

    // Closing the monitor uncovers the chart; the mark is drawn again.
    const XWindow cont = v->widget_window("Continue", true);
    ASSERT_NE(cont, 0u);
    click_centre(*x, x->geometry(cont));
    ASSERT_TRUE(wait_until([&] { return !x->viewable(monitor); }));
    EXPECT_TRUE(wait_until([&] {
        const Image img = x->capture(area);
        return mark_at_one_of(img, places) && chart_mismatches(img, inside, 0, 0, places) == 0;
    })) << v->save_screenshot("chain-uncovered");
    ASSERT_TRUE(v->close().has_value());
    v.reset();

    // A chart on which the fix lies 10 pixels from the view's right and bottom edges: the
    // first fix re-centres the view on it.
    const Chart edge = make_chart(maps, work, "edge.kap", "Chain Edge", 4 * area.width + 400,
                                  4 * area.height + 400, fixes[0], 4 * (area.width - 10) + 1.5,
                                  4 * (area.height - 10) + 1.5, error);
    ASSERT_EQ(error, "");
    v = start_viewer("edge.kap");
    const Rect area2 = view_rect(*v);
    ASSERT_EQ(area2, area) << "the view's size changed between two runs";
    ASSERT_TRUE(wait_until([&] { return chart_mismatches(x->capture(area), edge, 0, 0) == 0; }))
        << v->save_screenshot("edge-chart");
    ASSERT_TRUE(choose_menu(*v, "gps", "Start Tracking"));

    // The origin follows from whichever fix came first.
    std::set<Pixel> origins;
    for (const Pixel &p : mark_places(edge, fixes, 0, 0)) {
        ASSERT_TRUE(p.x > area.width - 20 && p.y > area.height - 20) << "fixture: not near the edge";
        origins.insert({centred(p.x, area.width, edge.width), centred(p.y, area.height, edge.height)});
    }
    Pixel origin;
    std::set<Pixel> centred_places;
    EXPECT_TRUE(wait_until([&] {
        const Image img = x->capture(area);
        for (const Pixel &o : origins) {
            const std::set<Pixel> at = mark_places(edge, fixes, o.x, o.y);
            if (chart_mismatches(img, edge, o.x, o.y, at) == 0 && mark_at_one_of(img, at)) {
                origin = o;
                centred_places = at;
                return true;
            }
        }
        return false;
    }, milliseconds(60000))) << "the view did not re-centre on the fix near its edge "
                             << v->save_screenshot("edge-recentre") << logs();
    // The view re-centred on one of the fixes (a receiver on the move has several places).
    const int cx = area.width / 2, cy = area.height / 2;   // NOLINT(bugprone-integer-division)
    EXPECT_TRUE(std::any_of(centred_places.begin(), centred_places.end(), [&](const Pixel &p) {
        return std::abs(p.x - cx) <= 1 && std::abs(p.y - cy) <= 1;
    })) << "no fix at the view's centre (" << cx << "," << cy << ")";

    // Stopping takes the mark away and leaves the chart where it is.
    ASSERT_TRUE(choose_menu(*v, "gps", "Stop Tracking"));
    EXPECT_TRUE(wait_until([&] {
        return chart_mismatches(x->capture(area), edge, origin.x, origin.y) == 0;
    })) << v->save_screenshot("edge-stopped");
    EXPECT_TRUE(v->running());
}

// A receiver switched on cold (nl551e.log: three epochs without a fix, then 3D fixes): until
// the first fix the viewer draws no mark and leaves the chart where it is, and the monitor
// says there is no fix; then the mark appears on the fix's pixel.
TEST(GpsColdStart, NoMarkAndNoPanUntilTheFirstFix)
{
    const std::string name = "nmea/nl551e.log";
    ZARN_REQUIRE_DATA(name);
    ZARN_REQUIRE_DATA(name + ".chk");
    for (const char *p : {"gpsfake", "gpsd", "Xvfb"})
        if (!have_program(p)) GTEST_SKIP() << "needs " << p;
    const std::vector<Fix> fixes = three_d_fixes(read_tpvs(data_path(name + ".chk")));
    ASSERT_FALSE(fixes.empty());
    TempDir maps, work;
    write_file(maps.file("map.db"), "");
    std::string error;
    const Chart chart = make_chart(maps, work, "cold.kap", "Cold Start", 2000, 1600, fixes[0],
                                   4 * 200 + 1.5, 4 * 150 + 1.5, error);
    ASSERT_EQ(error, "");
    // The receiver talks slowly (0.5 s a sentence), so that its fixless start lasts some 15 s;
    // gpsd starts the capture from its first line when the server joins.
    ReservedPort gpsd_port;
    Child gpsfake, server;
    ASSERT_TRUE(StartGpsfake(gpsfake, data_path(name), gpsd_port.port(), true,
                             work.file("gpsfake.log"), 0.5))
        << read_file(work.file("gpsfake.log"));
    const int port = StartGpsServer(server, {"--gpsd", "127.0.0.1:" + std::to_string(gpsd_port.port())},
                                    work.file("server.log"), 30.0);
    ASSERT_GT(port, 0) << read_file(work.file("server.log"));

    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.general = {"units=metric", "ddd=0", "instruments=off"};
    o.sections = "[Maps]\r\ncurrent=cold.kap\r\n[Servers]\r\nserver1=127.0.0.1:" +
                 std::to_string(port) + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const XWindow draw = v.widget_window("draw_w");
    ASSERT_NE(draw, 0u);
    const Rect area = x.geometry(draw);
    ASSERT_TRUE(wait_until([&] { return chart_mismatches(x.capture(area), chart, 0, 0) == 0; }))
        << v.save_screenshot("cold-chart");
    ASSERT_TRUE(choose_menu(v, "gps", "Monitor GPS..."));
    const XWindow monitor = x.wait_window("Monitor GPS Connection");
    ASSERT_NE(monitor, 0u);

    ASSERT_TRUE(choose_menu(v, "gps", "Start Tracking"));

    const std::set<Pixel> places = mark_places(chart, fixes, 0, 0);
    // The menu's pulldown goes first; then the view shows the chart alone.
    ASSERT_TRUE(wait_until([&] {
        const Image img = x.capture(area);
        return chart_mismatches(img, chart, 0, 0) == 0 || mark_at_one_of(img, places);
    })) << v.save_screenshot("cold-menu");
    bool saw_no_fix = false;
    int moved = 0;
    const bool marked = wait_until([&] {
        const Image img = x.capture(area);
        if (mark_at_one_of(img, places)) return true;
        // Before the first fix: the chart as it was, no mark anywhere, no jump.
        if (chart_mismatches(img, chart, 0, 0) != 0) ++moved;
        saw_no_fix = saw_no_fix || text_in(x, monitor, "No fix, data invalid").has_value();
        return false;
    }, milliseconds(90000), milliseconds(100));
    EXPECT_TRUE(saw_no_fix) << "the fixless start was not seen; the test proves nothing\n"
                            << read_file(work.file("server.log"));
    EXPECT_EQ(moved, 0) << "a mark or a pan before the first fix " << v.save_screenshot("cold-moved");
    EXPECT_TRUE(marked) << "no mark at the first fix " << v.save_screenshot("cold-mark")
                        << read_file(work.file("server.log"));
}

// Every NMEA capture with gpsd's output beside it.
INSTANTIATE_TEST_SUITE_P(Captures, GpsChain, ::testing::ValuesIn(regression_logs("nmea")),
                         [](const ::testing::TestParamInfo<std::string> &info) {
                             std::string n = info.param.substr(info.param.rfind('/') + 1);
                             n = n.substr(0, n.find(".log"));
                             for (char &c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

}  // namespace
