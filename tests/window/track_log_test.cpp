// Track logs as a user meets them. Recording: a real receiver's capture played by gpsfake
// into gpsd and on through zarn-gpsserver, recorded from the Gps menu into one file over
// sessions, the last one ended by killing the viewer. Playback: a log played back on a
// calibrated chart, the position mark following the logged track.
#include "tests/harness/harness.h"
#include "tests/testutil/gpsserver_support.h"
#include "tests/window/gps_screen.h"
#include "tests/window/printed_page.h"

#include "tracklog/tracklog_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <set>
#include <sstream>
#include <unistd.h>

using namespace zarn::test;

namespace {

std::vector<std::string> lines_of(const std::string &text)
{
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) out.push_back(l);
    return out;
}

// The records of a log text, section by section (a section per header).
std::vector<std::vector<std::string>> sections_of(const std::string &text)
{
    std::vector<std::vector<std::string>> out;
    for (const std::string &l : lines_of(text)) {
        if (l.rfind("zarnlog ", 0) == 0) out.emplace_back();
        else if (!out.empty() && l.rfind("end ", 0) != 0) out.back().push_back(l);
    }
    return out;
}

// Fields 1-5 of a record line.
std::string record_text(const std::string &line)
{
    size_t at = 0;
    for (int i = 0; i < 5 && at != std::string::npos; ++i) at = line.find(' ', at + 1);
    return line.substr(0, at);
}

class TrackLogRecording : public ::testing::Test {
protected:
    void SetUp() override
    {
        capture = "nmea/bu353s4.log";   // a receiver on the move: its fixes change
        ZARN_REQUIRE_DATA(capture);
        ZARN_REQUIRE_DATA(capture + ".chk");
        for (const char *p : {"gpsfake", "gpsd", "Xvfb"})
            if (!have_program(p)) GTEST_SKIP() << "needs " << p;
        // What the server serves of gpsd's reports, as the record prints it.
        for (const Tpv &t : read_tpvs(data_path(capture + ".chk"))) {
            if (t.mode < 2 || !t.lat || !t.lon) continue;
            char buf[64];
            std::snprintf(buf, sizeof buf, "%f %f", std::strtod(std::to_string(*t.lat).c_str(), nullptr),
                          std::strtod(std::to_string(*t.lon).c_str(), nullptr));
            positions.insert(buf);
        }
        ASSERT_FALSE(positions.empty());
    }

    std::string logs()
    {
        return "--- gpsfake:\n" + read_file(work.file("gpsfake.log")) + "--- server:\n" +
               read_file(work.file("server.log"));
    }

    void start_chain()
    {
        const int gpsd_port = gpsd_port_.port();
        ASSERT_TRUE(StartGpsfake(gpsfake, data_path(capture), gpsd_port, false,
                                 work.file("gpsfake.log")))
            << "gpsd does not list gpsfake's receiver " << logs();
        port = StartGpsServer(server, {"--gpsd", "127.0.0.1:" + std::to_string(gpsd_port)},
                              work.file("server.log"), 30.0);
        ASSERT_GT(port, 0) << logs();
    }

    std::unique_ptr<Viewer> start_viewer()
    {
        Viewer::Options o;
        o.general = {"instruments=off"};
        o.sections = "[Servers]\r\nserver1=127.0.0.1:" + std::to_string(port) + "\r\n";
        auto v = std::make_unique<Viewer>(*x, o);
        if (!v->wait_main_window()) ADD_FAILURE() << "no main window\n" << v->output();
        return v;
    }

    void record_into(Viewer &v, const std::string &path)
    {
        ASSERT_TRUE(choose_menu(v, "gps", "Track to Log..."));
        const XWindow dialog = x->wait_window("Select a new log file");
        ASSERT_NE(dialog, 0u) << v.save_screenshot("track-nodialog");
        enter_path(*x, dialog, path);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(dialog); }));
    }

    // Waits until the last section of the file holds `n` records.
    bool wait_records(const std::string &path, size_t sections, size_t n)
    {
        return wait_until([&] {
            const auto s = sections_of(read_file(path));
            return s.size() == sections && s.back().size() >= n;
        }, milliseconds(60000), milliseconds(50));
    }

    std::string capture;
    std::set<std::string> positions;   // "lat lon" as the records print them
    TempDir work;
    ReservedPort gpsd_port_;   // before the children: held until they are gone
    Child gpsfake, server;
    int port = 0;
    std::unique_ptr<XServer> x;
};

TEST_F(TrackLogRecording, SessionsAppendSectionsOfGpsdsFixesAndAKillLosesNone)
{
    start_chain();
    if (HasFatalFailure()) return;
    x = std::make_unique<XServer>();
    auto v = start_viewer();
    const std::string path = work.file("trip.zlog");

    // Recording starts tracking by itself.
    record_into(*v, path);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_records(path, 1, 3)) << read_file(path) << logs()
                                          << v->save_screenshot("track-norecords");

    // The indicator at the right end of "text_2" blinks: the red mark comes and goes.
    const Rect field = x->geometry(v->widget_window("text_2"));
    const Rect spot{field.x + field.width - 15, field.y + (field.height - 9) / 2, 9, 9};
    auto red = [&] { return x->capture(spot).count(Rgb::hex(0xff0000)) > 10; };
    EXPECT_TRUE(wait_until(red)) << v->save_screenshot("track-noindicator");
    EXPECT_TRUE(wait_until([&] { return !red(); })) << "the indicator does not blink";
    EXPECT_TRUE(wait_until(red));

    // Asking again while recording rings and opens nothing.
    const int rung = x->bells();
    ASSERT_TRUE(choose_menu(*v, "gps", "Track to Log..."));
    EXPECT_TRUE(wait_until([&] { return x->bells() > rung; }));
    EXPECT_EQ(x->find_window("Select a new log file"), 0u);

    ASSERT_TRUE(choose_menu(*v, "gps", "Stop Tracking to Log"));
    ASSERT_TRUE(wait_until([&] {
        const auto l = lines_of(read_file(path));
        return !l.empty() && l.back().rfind("end ", 0) == 0;
    })) << read_file(path);
    EXPECT_TRUE(wait_until([&] { return !red(); })) << "the indicator stays after the stop";

    // A second session into the same file; tracking is still on.
    record_into(*v, path);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_records(path, 2, 2)) << read_file(path);
    ASSERT_TRUE(choose_menu(*v, "gps", "Stop Tracking to Log"));
    ASSERT_TRUE(wait_until([&] {
        const auto l = lines_of(read_file(path));
        return l.back().rfind("end ", 0) == 0 && sections_of(read_file(path)).size() == 2;
    })) << read_file(path);

    // A third, ended by killing the viewer: every record written before the kill stays.
    record_into(*v, path);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(wait_records(path, 3, 3)) << read_file(path);
    const std::string before = read_file(path);
    ASSERT_EQ(kill(v->process().pid(), SIGKILL), 0);
    ASSERT_TRUE(v->wait_exit().has_value());
    const std::string after = read_file(path);
    EXPECT_EQ(after.substr(0, before.size()), before);
    ASSERT_EQ(after.back(), '\n') << "a half-written line";

    // The whole file: three sections in order, two with end lines; every record carries one
    // of gpsd's positions; consecutive records differ within a section except the copy the
    // stop wrote.
    const std::vector<std::string> lines = lines_of(after);
    std::vector<std::string> headers, ends;
    for (const std::string &l : lines) {
        if (l.rfind("zarnlog 1.0 ", 0) == 0) headers.push_back(l);
        if (l.rfind("end ", 0) == 0) ends.push_back(l);
    }
    EXPECT_EQ(headers.size(), 3u);
    EXPECT_EQ(ends.size(), 2u);
    EXPECT_EQ(lines.front(), headers.front());
    EXPECT_EQ(lines.back().rfind("end ", 0), std::string::npos);
    const auto sections = sections_of(after);
    ASSERT_EQ(sections.size(), 3u);
    for (size_t s = 0; s < sections.size(); ++s) {
        const auto &recs = sections[s];
        const bool stopped = s < 2;
        for (size_t i = 0; i < recs.size(); ++i) {
            TrackLogRecord rec;
            ASSERT_EQ(ParseTrackLogRecord(recs[i], rec), 7) << recs[i];
            EXPECT_GE(rec.status, 1) << recs[i];
            char pos[64];
            std::snprintf(pos, sizeof pos, "%f %f", rec.lat, rec.lon);
            EXPECT_TRUE(positions.count(pos)) << "not a gpsd position: " << recs[i];
            std::time_t t = 0;
            EXPECT_TRUE(TrackLogRecordTime(rec.dateText, rec.timeText, t)) << recs[i];
            if (i == 0) continue;
            const bool stop_copy = stopped && i + 1 == recs.size();
            if (stop_copy)
                EXPECT_EQ(record_text(recs[i]), record_text(recs[i - 1])) << "the stop's copy";
            else
                EXPECT_NE(record_text(recs[i]), record_text(recs[i - 1])) << recs[i];
        }
    }
    TrackLog log;
    std::string error;
    ASSERT_TRUE(ParseTrackLog(after, log, error)) << error;
    EXPECT_EQ(log.sections, 3);
    EXPECT_EQ(log.skipped_lines, 0);
}

// Quitting while recording closes the section: with no GPS server set, recording still
// starts (tracking reports the missing server) and the exit writes the end line.
TEST(TrackLogExit, QuittingWhileRecordingEndsTheSection)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    Viewer v(x);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    TempDir work;
    const std::string path = work.file("short.zlog");
    ASSERT_TRUE(choose_menu(v, "gps", "Track to Log..."));
    const XWindow dialog = x.wait_window("Select a new log file");
    ASSERT_NE(dialog, 0u);
    enter_path(x, dialog, path);
    ASSERT_TRUE(wait_until([&] { return read_file(path).rfind("zarnlog 1.0 ", 0) == 0; }));
    EXPECT_NE(x.wait_window("Error"), 0u) << "no word about the missing server";
    const auto st = v.close();
    ASSERT_TRUE(st.has_value());
    EXPECT_TRUE(st->exited && st->code == 0) << *st;
    const auto lines = lines_of(read_file(path));
    ASSERT_EQ(lines.size(), 2u) << read_file(path);
    EXPECT_EQ(lines[1].rfind("end ", 0), 0u);
}

// ---- Playback ----

constexpr int kZoom = 4;                          // a chart opens at zoom 4, top-left corner
constexpr double kDegLat = 1e-5, kDegLon = 1.5e-5;  // degrees per chart pixel
constexpr double kNorth = 45.52, kWest = -122.68;
constexpr int kChartW = 2400, kChartH = 1800;
const Rgb kLand = Rgb::hex(0xe0d090), kWater = Rgb::hex(0x5090d0);
Rgb chart_colour(int cx, int cy) { return (cx / 64 + cy / 64) % 2 ? kWater : kLand; }

// A plate carrée checkerboard chart with its corners as REF points.
void make_chart(const TempDir &maps, const TempDir &work)
{
    std::string ppm = "P6\n" + std::to_string(kChartW) + " " + std::to_string(kChartH) + "\n255\n";
    for (int y = 0; y < kChartH; ++y)
        for (int x = 0; x < kChartW; ++x) {
            const Rgb c = chart_colour(x, y);
            ppm += char(c.r);
            ppm += char(c.g);
            ppm += char(c.b);
        }
    write_file(work.file("chart.ppm"), ppm);
    std::vector<std::string> argv = {ZARN_TOOL_BIN, "kap", "encode", "--title", "Playback Chart"};
    for (auto [x, y] : {std::pair{0, 0}, {kChartW - 1, 0}, {kChartW - 1, kChartH - 1}, {0, kChartH - 1}}) {
        char ref[128];
        std::snprintf(ref, sizeof ref, "%d,%d,%.10f,%.10f", x, y, kNorth - y * kDegLat,
                      kWest + x * kDegLon);
        argv.push_back("--ref");
        argv.push_back(ref);
    }
    argv.push_back(work.file("chart.ppm"));
    argv.push_back(maps.file("play.kap"));
    const RunResult r = run(argv);
    ASSERT_EQ(r.status, 0) << r.err;
}

// The view pixel of a position (the chart at origin 0, zoom 4), at the middle of a chart pixel.
struct Pixel {
    int x = 0, y = 0;
};
double lat_at(int vy) { return kNorth - (vy * kZoom + 1.5) * kDegLat; }
double lon_at(int vx) { return kWest + (vx * kZoom + 1.5) * kDegLon; }

TEST(TrackLogPlayback, TheMarkFollowsThePlayedTrackOnACalibratedChart)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps, work;
    make_chart(maps, work);
    if (::testing::Test::HasFatalFailure()) return;
    write_file(maps.file("map.db"), "");

    // A track over the upper left of the view, above the dialog, a fix a second.
    std::vector<Pixel> track;
    for (int i = 0; i < 10; ++i) track.push_back({30 + 12 * i, 25 + 5 * i});
    std::string log = TrackLogHeaderLine(1418000000);
    for (size_t i = 0; i < track.size(); ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "10:00:%02d", static_cast<int>(i));
        log += TrackLogRecordLine(
            TrackLogRecordText(1, lat_at(track[i].y), lon_at(track[i].x), 4.5, 12), "12/08/2014", time);
    }
    log += TrackLogEndLine(1418000010);
    const std::string path = work.file("harbour.zlog");
    write_file(path, log);

    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.general = {"instruments=off"};
    // The mark alone: the trail it leaves is off here.
    o.sections = "[Maps]\r\ncurrent=play.kap\r\n[Trail]\r\nshown=off\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const Rect area = x.geometry(v.widget_window("draw_w"));
    auto chart_shown = [&](const Image &img, int skip_from = -1) {
        for (int vy = 3; vy < 95; vy += 5)   // above the playback dialog
            for (int vx = 3; vx < 200; vx += 7) {
                bool near = false;
                for (int i = skip_from; i >= 0 && i < int(track.size()); ++i)
                    near = near || (std::abs(vx - track[i].x) < 10 && std::abs(vy - track[i].y) < 10);
                if (!near && !(img.at(vx, vy) == chart_colour(vx * kZoom, vy * kZoom))) return false;
            }
        return true;
    };
    ASSERT_TRUE(wait_until([&] { return chart_shown(x.capture(area)); }))
        << v.save_screenshot("playback-chart");

    ASSERT_TRUE(choose_menu(v, "gps", "Track from Log..."));
    const XWindow files = x.wait_window("Select a log file");
    ASSERT_NE(files, 0u) << v.save_screenshot("playback-nofiles");
    enter_path(x, files, path);
    const XWindow dialog = x.wait_window(path);
    ASSERT_NE(dialog, 0u) << v.save_screenshot("playback-nodialog");
    const Rect box = x.geometry(dialog);
    EXPECT_EQ(box.width, 300);
    EXPECT_EQ(box.height, 80);
    EXPECT_TRUE(text_in(x, v.widget_window("bul.text", true), "Section: Mon Dec  8 00:53:20 2014"))
        << v.save_screenshot("playback-section");

    // "cont" turns stopping at a section's end on and off, and its picture shows which.
    const XWindow cont = v.widget_window("bul.cont", true);
    ASSERT_NE(cont, 0u);
    const Image go = x.capture(cont);
    click_centre(x, x.geometry(cont));
    EXPECT_TRUE(wait_until([&] { return !(x.capture(cont) == go); })) << v.save_screenshot("playback-cont");
    click_centre(x, x.geometry(cont));
    EXPECT_TRUE(wait_until([&] { return x.capture(cont) == go; })) << v.save_screenshot("playback-cont-back");

    // Play: the mark moves along the track, fix after fix, and stops at its end.
    const XWindow play = v.widget_window("bul.play", true);
    ASSERT_NE(play, 0u);
    click_centre(x, x.geometry(play));
    std::vector<int> seen;
    ASSERT_TRUE(wait_until([&] {
        const Image img = x.capture(area);
        for (int i = 0; i < int(track.size()); ++i)
            if (mark_mismatches(img, 3, track[i].x, track[i].y) == 0) {
                if (seen.empty() || seen.back() != i) seen.push_back(i);
                return i + 1 == int(track.size());
            }
        return false;
    }, milliseconds(30000), milliseconds(5))) << v.save_screenshot("playback-nomark");
    EXPECT_GE(seen.size(), 3u) << "the mark did not move along the track";
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GT(seen[i], seen[i - 1]);
    // Only the last mark shows: the earlier ones were taken off.
    EXPECT_TRUE(chart_shown(x.capture(area), int(track.size()) - 1))
        << v.save_screenshot("playback-trail");

    // Cancel: the dialog goes and so does the mark.
    const XWindow cancel = v.widget_window("bul.Cancel", true);
    ASSERT_NE(cancel, 0u);
    click_centre(x, x.geometry(cancel));
    EXPECT_TRUE(wait_until([&] { return !x.viewable(dialog); }));
    EXPECT_TRUE(wait_until([&] { return chart_shown(x.capture(area)); }))
        << v.save_screenshot("playback-after");
    EXPECT_TRUE(v.running());
    EXPECT_TRUE(v.close().has_value());
}

// While the playback dialog is open the map still zooms, pans and prints.
TEST(TrackLogPlayback, TheMapZoomsPansAndPrintsWhileTheDialogIsOpen)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps, work;
    make_chart(maps, work);
    if (::testing::Test::HasFatalFailure()) return;
    write_file(maps.file("map.db"), "");
    std::string log = TrackLogHeaderLine(1418000000);
    log += TrackLogRecordLine(TrackLogRecordText(1, lat_at(40), lon_at(60), 4.5, 12), "12/08/2014", "10:00:00");
    log += TrackLogEndLine(1418000001);
    const std::string path = work.file("short.zlog"), ps = work.file("during.ps");
    write_file(path, log);

    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.general = {"instruments=off"};
    o.sections = "[Maps]\r\ncurrent=play.kap\r\n[Printing]\r\nfilename=" + ps + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const XWindow draw = v.widget_window("draw_w");
    const Rect area = x.geometry(draw);
    ASSERT_TRUE(wait_until([&] { return chart_colour(8, 8) == x.capture(area).at(2, 2); }));
    ASSERT_TRUE(choose_menu(v, "gps", "Track from Log..."));
    const XWindow files = x.wait_window("Select a log file");
    ASSERT_NE(files, 0u);
    enter_path(x, files, path);
    const XWindow dialog = x.wait_window(path);
    ASSERT_NE(dialog, 0u) << v.save_screenshot("playback-nodialog");

    // Zoom in with the toolbar: the view changes.
    const Image before = x.capture(area);
    const std::vector<XWindow> tools = v.toolbar_buttons();
    ASSERT_EQ(tools.size(), 12u);
    click_centre(x, x.geometry(tools[8]));
    EXPECT_TRUE(wait_until([&] { return !(x.capture(area) == before); })) << "no zoom" << v.save_screenshot("playback-zoom");
    // A click re-centres.
    Image zoomed = x.capture(area);
    ASSERT_TRUE(wait_until([&] {
        const Image now = x.capture(area);
        const bool same = now == zoomed;
        zoomed = now;
        return same;
    }));
    x.click(area.x + 20, area.y + 20);
    EXPECT_TRUE(wait_until([&] { return !(x.capture(area) == zoomed); })) << "no pan";
    // The toolbar's Print Map prints.
    click_centre(x, x.geometry(tools[2]));
    EXPECT_TRUE(wait_until([&] { return file_exists(ps) && read_file(ps).find("%%Trailer") != std::string::npos; }))
        << "nothing printed" << v.save_screenshot("playback-print");
    EXPECT_TRUE(x.viewable(dialog));
}

// The played track leaves its trail behind the mark, through the chart's own conversions;
// View, Track Trail takes it off the map and puts it back.
TEST(TrackLogPlayback, ThePlayedTrackLeavesATrailThatTheViewMenuSwitches)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TempDir maps, work;
    make_chart(maps, work);
    if (::testing::Test::HasFatalFailure()) return;
    write_file(maps.file("map.db"), "");
    std::vector<Pixel> track;
    for (int i = 0; i < 6; ++i) track.push_back({30 + 30 * i, 25 + (i % 2) * 40});
    std::string log = TrackLogHeaderLine(1418000000);
    for (size_t i = 0; i < track.size(); ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "10:00:%02d", static_cast<int>(i));
        log += TrackLogRecordLine(
            TrackLogRecordText(1, lat_at(track[i].y), lon_at(track[i].x), 4.5, 12), "12/08/2014", time);
    }
    log += TrackLogEndLine(1418000010);
    const std::string path = work.file("zigzag.zlog");
    write_file(path, log);

    XServer x;
    Viewer::Options o;
    o.mapdir = maps.path();
    o.general = {"instruments=off"};
    o.sections = "[Maps]\r\ncurrent=play.kap\r\n[Printing]\r\nfilename=" + work.file("trail.ps") + "\r\n";
    Viewer v(x, o);
    ASSERT_NE(v.wait_main_window(), 0u) << v.output();
    const Rect area = x.geometry(v.widget_window("draw_w"));
    const Rgb purple = Rgb::hex(0xa020f0);
    // How many legs show the trail's colour about their middle.
    auto legs_drawn = [&](const Image &img) {
        int n = 0;
        for (size_t i = 0; i + 1 < track.size(); ++i) {
            const int mx = (track[i].x + track[i + 1].x) / 2, my = (track[i].y + track[i + 1].y) / 2;
            bool hit = false;
            for (int dy = -2; dy <= 2 && !hit; ++dy)
                for (int dx = -2; dx <= 2 && !hit; ++dx) {
                    const Rgb c = img.at(mx + dx, my + dy);
                    // Within what the paper's three decimals of a colour round to.
                    hit = std::abs(c.r - purple.r) <= 2 && std::abs(c.g - purple.g) <= 2 && std::abs(c.b - purple.b) <= 2;
                }
            n += hit;
        }
        return n;
    };
    ASSERT_EQ(legs_drawn(x.capture(area)), 0);

    ASSERT_TRUE(choose_menu(v, "gps", "Track from Log..."));
    const XWindow files = x.wait_window("Select a log file");
    ASSERT_NE(files, 0u);
    enter_path(x, files, path);
    const XWindow dialog = x.wait_window(path);
    ASSERT_NE(dialog, 0u);
    click_centre(x, x.geometry(v.widget_window("bul.play", true)));
    EXPECT_TRUE(wait_until([&] { return legs_drawn(x.capture(area)) == int(track.size()) - 1; },
                           milliseconds(30000)))
        << v.save_screenshot("trail-played");

    click_centre(x, x.geometry(v.widget_window("bul.Cancel", true)));
    EXPECT_TRUE(wait_until([&] { return !x.viewable(dialog); }));
    // The played trail stays once the dialog is gone; the menu switches it.
    EXPECT_EQ(legs_drawn(x.capture(area)), int(track.size()) - 1) << v.save_screenshot("trail-after");
    ASSERT_TRUE(choose_menu(v, "view", "Track Trail"));
    EXPECT_TRUE(wait_until([&] { return legs_drawn(x.capture(area)) == 0; })) << v.save_screenshot("trail-off");
    ASSERT_TRUE(choose_menu(v, "view", "Track Trail"));
    EXPECT_TRUE(wait_until([&] { return legs_drawn(x.capture(area)) == int(track.size()) - 1; }))
        << v.save_screenshot("trail-on");

    // On paper too, over the chart's image where the screen shows it.
    if (!have_program("gs")) return;
    const std::string ps = work.file("trail.ps");
    x.point_into(v.widget_window("draw_w"));
    x.key("ctrl+p");
    ASSERT_TRUE(wait_until([&] { return file_exists(ps) && read_file(ps).find("%%Trailer") != std::string::npos; }))
        << v.output();
    const int w = area.width, h = area.height;
    Image paper;
    std::string why;
    ASSERT_TRUE(PrintedPageAsView(ps, w, h, work.file("page.ppm"), &paper, &why)) << why;
    EXPECT_EQ(legs_drawn(paper), int(track.size()) - 1);
    // The course over the ground goes on paper too, ahead of the last fix along the last leg
    // (6 minutes at 4.5 knots reach about 180 pixels): black dashes of 4 pixels, so every
    // point along it lies within 2 pixels of ink. Clear of the marker, which covers its start.
    const Pixel &from = track[track.size() - 2], &to = track.back();
    const double ux = to.x - from.x, uy = to.y - from.y, ul = std::hypot(ux, uy);
    int along = 0, inked = 0;
    for (int t = 16; t <= 120; t += 8, ++along) {
        const int px = to.x + static_cast<int>(std::lround(ux / ul * t));
        const int py = to.y + static_cast<int>(std::lround(uy / ul * t));
        bool dark = false;
        for (int dy = -3; dy <= 3 && !dark; ++dy)
            for (int dx = -3; dx <= 3 && !dark; ++dx) {
                const Rgb c = paper.at(px + dx, py + dy);
                dark = c.r + c.g + c.b < 3 * 60;
            }
        inked += dark;
    }
    EXPECT_EQ(inked, along) << "points of the course-over-ground line printed";
    EXPECT_TRUE(v.close().has_value());
}

}  // namespace
