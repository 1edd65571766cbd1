// What a user meets with the GPS before and around the first fix, against a scripted server
// of the test's own on the loopback: no marker, no re-centre and empty fields until a position
// arrives, no date from a server without a time, a refusal (S=-2) that ends the connection so
// that the next start makes the one connection again, and a server that floods the viewer
// with lines without pause, under which the viewer's memory stays flat.
#include "tests/harness/harness.h"
#include "tests/window/gps_screen.h"

#include "geo/coord_format.h"
#include "tracklog/tracklog_format.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>

using namespace zarn::test;

namespace {

// A GPS server of the test's own on 127.0.0.1: every request is answered with the reply
// line set now; in flood mode every client gets lines as fast as it takes them.
class ScriptedGpsServer {
public:
    ScriptedGpsServer()
    {
        listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        if (listen_ < 0 || ::bind(listen_, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 ||
            ::listen(listen_, 8) != 0 ||
            ::getsockname(listen_, reinterpret_cast<sockaddr *>(&a), &len) != 0)
            return;
        port_ = ntohs(a.sin_port);
        ::pipe2(wake_, O_CLOEXEC | O_NONBLOCK);
        thread_ = std::thread([this] { run(); });
    }
    ~ScriptedGpsServer()
    {
        if (thread_.joinable()) {
            char b = 1;
            (void)!::write(wake_[1], &b, 1);
            thread_.join();
        }
        for (int fd : {listen_, wake_[0], wake_[1]})
            if (fd >= 0) ::close(fd);
    }
    int port() const { return port_; }

    void set_reply(const std::string &line)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = line + "\r\n";
    }
    void flood(bool on) { flood_ = on; }

    int accepted() const { return accepted_; }
    int open_now() const { return open_now_; }
    int most_open() const { return most_open_; }
    int requests() const { return requests_; }
    int closed_by_viewer() const { return closed_; }

private:
    void run()
    {
        std::vector<int> clients;
        std::string burst;
        for (int i = 0; i < 400; ++i) burst += "GPSD,S=1\r\n";
        for (;;) {
            std::vector<pollfd> fds{{wake_[0], POLLIN, 0}, {listen_, POLLIN, 0}};
            for (int c : clients) fds.push_back({c, short(POLLIN | (flood_ ? POLLOUT : 0)), 0});
            if (::poll(fds.data(), fds.size(), 200) < 0) continue;
            if (fds[0].revents) break;
            if (fds[1].revents & POLLIN) {
                const int c = ::accept4(listen_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (c >= 0) {
                    clients.push_back(c);
                    ++accepted_;
                    open_now_ = int(clients.size());
                    most_open_ = std::max(most_open_.load(), open_now_.load());
                }
            }
            for (size_t i = 2; i < fds.size(); ++i) {
                const int c = fds[i].fd;
                if (fds[i].revents & POLLOUT) (void)!::send(c, burst.data(), burst.size(), MSG_NOSIGNAL);
                if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
                char buf[256];
                const ssize_t n = ::recv(c, buf, sizeof buf, 0);
                if (n <= 0) {
                    ::close(c);
                    clients.erase(std::find(clients.begin(), clients.end(), c));
                    open_now_ = int(clients.size());
                    ++closed_;
                    continue;
                }
                std::string reply;
                {
                    std::lock_guard<std::mutex> lock(mutex_);
                    reply = reply_;
                }
                for (ssize_t k = 0; k < n; ++k)
                    if (buf[k] == 'M') {   // the last letter of each request
                        ++requests_;
                        if (!flood_) (void)!::send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
                    }
            }
        }
        for (int c : clients) ::close(c);
    }

    int listen_ = -1, port_ = 0;
    int wake_[2] = {-1, -1};
    std::thread thread_;
    std::mutex mutex_;
    std::string reply_ = "GPSD,S=1,M=1\r\n";
    std::atomic<bool> flood_{false};
    std::atomic<int> accepted_{0}, open_now_{0}, most_open_{0}, requests_{0}, closed_{0};
};

// A calibrated picture map of one colour: 600 x 400 pixels from 45N 123W to 44N 122W.
const Rgb kMapColour = Rgb::hex(0x80c080);

class GpsViewer : public ::testing::Test {
protected:
    void SetUp() override { start("digispeed=+700+500\r\ndigiposition=+700+600\r\n"); }

    // The viewer on the map with the digital speedometer and the position window on, at
    // the places the [Layout] lines give.
    void start(const std::string &layout)
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        ASSERT_NE(server.port(), 0);
        x = std::make_unique<XServer>();
        std::string xpm = "/* XPM */\nstatic char *m[] = {\n\"600 400 1 1\",\n\"a c #80c080\",\n";
        for (int y = 0; y < 400; ++y) xpm += "\"" + std::string(600, 'a') + (y < 399 ? "\",\n" : "\"\n");
        write_file(maps.file("m.xpm"), xpm + "};\n");
        write_file(maps.file("m.des"), "Plain\nm\n\n450000N1230000W, 0, 0\n440000N1220000W, 600, 400\n\n");
        write_file(maps.file("map.db"), "");
        Viewer::Options o;
        o.mapdir = maps.path();
        o.general = {"instruments=on", "speedometer=on", "analog_speedometer=off", "digiposition=on", "ddd=0"};
        o.sections = "[Maps]\r\ncurrent=m.des\r\n[Servers]\r\nserver1=127.0.0.1:" +
                     std::to_string(server.port()) + "\r\n[Layout]\r\nmain=500x400+0+0\r\n" + layout;
        v = std::make_unique<Viewer>(*x, o);
        ASSERT_NE(v->wait_main_window(), 0u) << v->output();
        draw = v->widget_window("draw_w");
        ASSERT_NE(draw, 0u);
        ASSERT_TRUE(wait_until([&] { return plain_view(); })) << "the map is not shown" << v->save_screenshot("gps-first-map");
    }

    // The whole view shows the map's colour: no marker, and no pan off the map.
    bool plain_view() { return x->capture(draw).count(kMapColour) == size_t(x->geometry(draw).width) * x->geometry(draw).height; }

    void menu(const std::string &cascade, const std::string &item)
    {
        const XWindow c = v->widget_window(cascade);
        ASSERT_NE(c, 0u);
        const Rect r = x->geometry(c);
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        XWindow w = 0;
        ASSERT_TRUE(wait_until([&] { return (w = v->widget_window(item, true)) && x->viewable(w); })) << item;
        const Rect ir = x->geometry(w);
        x->click(ir.x + ir.width / 2, ir.y + ir.height / 2);
        ASSERT_TRUE(wait_until([&] { return !x->viewable(w); }));
    }
    XWindow open_monitor()
    {
        menu("gps", "Monitor GPS...");
        return x->wait_window("Monitor GPS Connection");
    }
    std::optional<Rect> text_in(XWindow w, const std::string &text) { return zarn::test::text_in(*x, w, text); }
    // Ink in the monitor's text field `name` (its window's capture, without the frame).
    size_t ink_in(const std::string &name)
    {
        const XWindow w = v->widget_window(name, true);
        if (!w) return size_t(-1);
        const Rect r = x->geometry(w);
        return x->capture(Rect{r.x + 3, r.y + 3, r.width - 6, r.height - 6}).dark_pixels();
    }
    // Requests answered from now on: waits for `n` more.
    bool wait_requests(int n)
    {
        const int until = server.requests() + n;
        return wait_until([&] { return server.requests() >= until; });
    }

    ScriptedGpsServer server;
    std::unique_ptr<XServer> x;
    TempDir maps;
    std::unique_ptr<Viewer> v;
    XWindow draw = 0;
};

class GpsFirstFix : public GpsViewer {};

// Nothing saved: the instruments and the monitor open apart from each other and off the map.
class GpsWindowPlaces : public GpsViewer {
protected:
    void SetUp() override { start(""); }
};

}  // namespace

TEST_F(GpsWindowPlaces, InstrumentsAndMonitorOpenApartAndOffTheMap)
{
    const XWindow monitor = open_monitor();
    ASSERT_NE(monitor, 0u);
    const XWindow speedo = x->wait_by_instance("speedo"), position = x->wait_by_instance("position");
    ASSERT_NE(speedo, 0u);
    ASSERT_NE(position, 0u);
    const Rect view = x->geometry(draw);
    const Rect boxes[] = {x->geometry(monitor), x->geometry(speedo), x->geometry(position)};
    const auto overlap = [](const Rect &a, const Rect &b) {
        return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
    };
    for (size_t i = 0; i < std::size(boxes); ++i) {
        EXPECT_FALSE(overlap(boxes[i], view)) << "window " << i << " " << boxes[i] << " over the map " << view;
        for (size_t k = 0; k < i; ++k) EXPECT_FALSE(overlap(boxes[i], boxes[k])) << i << " over " << k;
    }
    EXPECT_TRUE(plain_view()) << v->save_screenshot("places");
}

TEST_F(GpsFirstFix, NoMarkerNoPanAndEmptyFieldsUntilAPositionArrives)
{
    const XWindow monitor = open_monitor();
    ASSERT_NE(monitor, 0u);
    // A receiver that has not found itself yet: no position, no time.
    server.set_reply("GPSD,S=1,P=?,D=?,A=?,V=?,M=1");
    menu("gps", "Start Tracking");
    ASSERT_TRUE(wait_until([&] { return text_in(monitor, "No fix, data invalid").has_value(); }))
        << v->save_screenshot("no-fix");
    ASSERT_TRUE(wait_requests(3));
    EXPECT_TRUE(plain_view()) << "a marker or a pan without a position" << v->save_screenshot("no-fix-view");
    for (const char *field : {"lat", "lon", "head", "vel", "dat", "tim"})
        EXPECT_EQ(ink_in(field), 0u) << field << " shows a value" << v->save_screenshot("no-fix-fields");
    const XWindow position = x->wait_by_instance("position");
    ASSERT_NE(position, 0u);
    EXPECT_EQ(x->capture(position).dark_pixels(), 0u) << "the position window shows a value";

    // The first position: the marker where it is, the fields filled; a heading needs two.
    server.set_reply("GPSD,S=1,P=44.750000 -122.500000,D=12/17/2026 10:00:00,A=10.0,V=5.0,M=3");
    const std::string lat = FormatLatitude(kCoordDms, 44.75).c_str();
    ASSERT_TRUE(wait_until([&] { return text_in(monitor, "3D fix") && text_in(monitor, lat); }))
        << v->save_screenshot("first-fix");
    EXPECT_TRUE(wait_until([&] { return mark_mismatches(x->capture(draw), 3, 300, 100) == 0; }))
        << v->save_screenshot("first-fix-marker");
    ASSERT_TRUE(wait_requests(2));
    EXPECT_EQ(ink_in("head"), 0u) << "a heading from a single position";
    EXPECT_GT(ink_in("dat"), 0u);
    EXPECT_GT(x->capture(position).dark_pixels(), 0u);

    // Due east of it: now there is a heading.
    server.set_reply("GPSD,S=1,P=44.750000 -122.400000,D=12/17/2026 10:00:01,A=10.0,V=5.0,M=3");
    EXPECT_TRUE(wait_until([&] { return text_in(monitor, " 90").has_value(); }))
        << v->save_screenshot("heading");
}

TEST_F(GpsFirstFix, ARefusalEndsTheConnectionAndTheNextStartMakesTheOnlyOne)
{
    const XWindow monitor = open_monitor();
    ASSERT_NE(monitor, 0u);
    server.set_reply("GPSD,S=-2");
    menu("gps", "Start Tracking");
    ASSERT_TRUE(wait_until([&] { return text_in(monitor, "Unable to connected to GPS server").has_value(); }))
        << v->save_screenshot("refused");
    EXPECT_TRUE(wait_until([&] { return server.closed_by_viewer() == 1; })) << "the connection stays open";
    EXPECT_TRUE(wait_until([&] { return text_in(monitor, "Start").has_value(); }));

    server.set_reply("GPSD,S=1,M=1");
    menu("gps", "Start Tracking");
    ASSERT_TRUE(wait_until([&] { return text_in(monitor, "No fix, data invalid").has_value(); }))
        << v->save_screenshot("second-start");
    EXPECT_EQ(server.accepted(), 2);
    EXPECT_EQ(server.most_open(), 1) << "two connections at once";
    // One poll timer: one request a second. Over the next 4 s at most 5, not 8.
    const int before = server.requests();
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(wait_requests(3));
    const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    EXPECT_GT(took, 1.5) << server.requests() - before << " requests in " << took
                         << " s: more than one poll timer";
}

// RSS of a process in kB, from /proc.
static long rss_kb(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

TEST_F(GpsFirstFix, AFloodOfLinesKeepsMemoryFlatAndTheViewerAnswering)
{
    const XWindow monitor = open_monitor();
    ASSERT_NE(monitor, 0u);
    server.flood(true);
    menu("gps", "Start Tracking");
    ASSERT_TRUE(wait_until([&] { return text_in(monitor, "Stop").has_value(); })) << v->save_screenshot("flood");
    const pid_t pid = v->process().pid();
    // After a settling second, 20 s of flood: the resident size stays within 10 MB.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    wait_until([&] { return std::chrono::steady_clock::now() >= settle; }, milliseconds(5000));
    const long first = rss_kb(pid);
    ASSERT_GT(first, 0);
    long highest = first;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    wait_until([&] {
        highest = std::max(highest, rss_kb(pid));
        return std::chrono::steady_clock::now() >= end || highest - first > 10L * 1024;
    }, milliseconds(30000), milliseconds(250));
    EXPECT_LE(highest - first, 10L * 1024) << "grew from " << first << " kB to " << highest << " kB";
    EXPECT_TRUE(v->running());
    // Still answering the user: the monitor goes when Continue is pressed.
    const auto cont = text_in(monitor, "Continue");
    ASSERT_TRUE(cont);
    const Rect m = x->geometry(monitor);
    x->click(m.x + cont->x - kTextMargin + cont->width / 2, m.y + cont->y - kTextMargin + cont->height / 2);
    EXPECT_TRUE(wait_until([&] { return !x->viewable(monitor); }, milliseconds(10000)))
        << "the viewer does not answer under the flood";
}

// A receiver that loses its fix and finds it again at the same spot (a boat at rest): the
// marker goes while there is no position and comes back with it.
TEST_F(GpsFirstFix, TheMarkerComesBackWhenTheFixReturnsAtTheSameSpot)
{
    const std::string fix = "GPSD,S=1,P=44.750000 -122.500000,D=12/17/2026 10:00:00,A=10.0,V=0.0,M=3";
    server.set_reply(fix);
    menu("gps", "Start Tracking");
    ASSERT_TRUE(wait_until([&] { return mark_mismatches(x->capture(draw), 3, 300, 100) == 0; }))
        << v->save_screenshot("rest-first-marker");
    server.set_reply("GPSD,S=1,P=?,D=?,A=?,V=?,M=1");
    ASSERT_TRUE(wait_until([&] { return plain_view(); })) << "the marker stays without a position";
    server.set_reply(fix);
    EXPECT_TRUE(wait_until([&] { return mark_mismatches(x->capture(draw), 3, 300, 100) == 0; }))
        << "no marker once the fix is back" << v->save_screenshot("rest-marker-back");
}

// A track log played while tracking a receiver at rest: the live marker pauses (the dialog
// says so) and the played fixes show, unspoilt by the polls; after Cancel the live marker
// is back where the receiver is.
TEST_F(GpsFirstFix, PlaybackWhileTrackingPausesTheLiveMarkerAndGivesItBack)
{
    server.set_reply("GPSD,S=1,P=44.750000 -122.500000,D=12/17/2026 10:00:00,A=10.0,V=0.0,M=3");
    menu("gps", "Start Tracking");
    ASSERT_TRUE(wait_until([&] { return mark_mismatches(x->capture(draw), 3, 300, 100) == 0; }))
        << v->save_screenshot("live-marker");

    // A log along the top of the map, a fix every second: pixel (60 + 20 i, 40).
    std::string log = TrackLogHeaderLine(1418000000);
    for (int i = 0; i < 6; ++i) {
        char time[16];
        std::snprintf(time, sizeof time, "10:00:%02d", i);
        log += TrackLogRecordLine(TrackLogRecordText(1, 45 - 40.5 / 400, -123 + (60 + 20 * i + 0.5) / 600, 4.5, 90),
                                  "12/08/2014", time);
    }
    log += TrackLogEndLine(1418000006);
    const std::string path = maps.file("rest.zlog");
    write_file(path, log);
    menu("gps", "Track from Log...");
    const XWindow files = x->wait_window("Select a log file");
    ASSERT_NE(files, 0u);
    {
        const WidgetTree tree = x->widget_tree(files);
        const WidgetInfo *text = tree.find("Text");
        ASSERT_NE(text, nullptr);
        const Rect r = x->geometry(text->window);
        x->click(r.x + r.width - 5, r.y + r.height / 2);
        x->key("End");
        for (int i = 0; i < 200; ++i) x->key("BackSpace");
        x->type(path + "\n");
    }
    const XWindow dialog = x->wait_window(path + " (live tracking paused)");
    ASSERT_NE(dialog, 0u) << "the dialog does not say live tracking is paused" << v->save_screenshot("paused-title");
    EXPECT_TRUE(wait_until([&] { return mark_mismatches(x->capture(draw), 3, 300, 100) != 0; }))
        << "the live marker stays during playback";
    click_centre(*x, x->geometry(v->widget_window("bul.play", true)));
    // Each played fix shows and stays until the next: the polls do not take it back.
    int shown = 0;
    ASSERT_TRUE(wait_until([&] {
        const Image img = x->capture(draw);
        for (int i = 0; i < 6; ++i)
            if (mark_mismatches(img, 3, 60 + 20 * i, 40) == 0) shown = std::max(shown, i + 1);
        return shown == 6;
    }, milliseconds(30000), milliseconds(5))) << shown << " fixes shown" << v->save_screenshot("played");
    EXPECT_NE(mark_mismatches(x->capture(draw), 3, 300, 100), 0) << "the live marker came back during playback";

    click_centre(*x, x->geometry(v->widget_window("bul.Cancel", true)));
    ASSERT_TRUE(wait_until([&] { return !x->viewable(dialog); }));
    EXPECT_TRUE(wait_until([&] { return mark_mismatches(x->capture(draw), 3, 300, 100) == 0; }))
        << "the live marker did not come back" << v->save_screenshot("live-after-playback");
}

// Start Tracking is enabled only while not tracking, Stop Tracking only while tracking: a
// disabled item's label is greyed, with far less dark ink than an enabled one's.
TEST_F(GpsFirstFix, StartAndStopTrackingAreEnabledAsTheyCanBeCarriedOut)
{
    server.set_reply("GPSD,S=1,P=44.750000 -122.500000,D=12/17/2026 10:00:00,A=10.0,V=0.0,M=3");
    // The ink of both items' labels, the Gps menu pulled down and put away again.
    auto ink = [&](size_t *start, size_t *stop) {
        const XWindow c = v->widget_window("gps");
        ASSERT_NE(c, 0u);
        click_centre(*x, x->geometry(c));
        XWindow s = 0, p = 0;
        ASSERT_TRUE(wait_until([&] {
            s = v->widget_window("Start Tracking", true);
            p = v->widget_window("Stop Tracking", true);
            return s && p && x->viewable(s) && x->viewable(p);
        }));
        *start = x->capture(s).dark_pixels();
        *stop = x->capture(p).dark_pixels();
        x->key("Escape");
        ASSERT_TRUE(wait_until([&] { return !x->viewable(s); }));
    };
    size_t start = 0, stop = 0;
    ink(&start, &stop);
    EXPECT_GT(start, 2 * stop) << "not tracking: Start " << start << ", Stop " << stop;
    menu("gps", "Start Tracking");
    ASSERT_TRUE(wait_until([&] { return mark_mismatches(x->capture(draw), 3, 300, 100) == 0; }));
    ink(&start, &stop);
    EXPECT_GT(stop, 2 * start) << "tracking: Start " << start << ", Stop " << stop;
    menu("gps", "Stop Tracking");
    ASSERT_TRUE(wait_until([&] { return plain_view(); }));
    ink(&start, &stop);
    EXPECT_GT(start, 2 * stop) << "stopped: Start " << start << ", Stop " << stop;
}
