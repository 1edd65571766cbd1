// The playback dialog in-process on a private server, driven by real clicks: the delays of
// the timer chain measured as the logged fixes arrive, a quick stop and play that must not
// leave a second chain stepping, the speed cycle, skipping past the last section, and the
// refusal of a file that holds no log.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "shell/app_state.h"
#include "shell/mode.h"
#include "gps/gps_protocol.h"
#include "resources/builtin_images.h"
#include "tracklog/log_recorder.h"
#include "tracklog/playback_dialog.h"
#include "tracklog/tracklog_format.h"

#include <Xm/DrawingA.h>
#include <Xm/MessageB.h>
#include <Xm/Scale.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

using namespace zarn::test;
using Clock = std::chrono::steady_clock;
// Xt times its timeouts by the wall clock, which a time daemon may slew against the
// monotonic one (half a percent was seen on a freshly booted machine), so the gaps are
// measured on the clock the toolkit keeps.
using WallClock = std::chrono::system_clock;

namespace {

// The time a record was read lies between the start and the end of the event dispatch in
// which it was read; the dispatch may be held up on a busy machine, so a gap is bounded on
// both sides instead of taken from a single stamp.
struct Arrival {
    WallClock::time_point before, after;
};

}  // namespace

namespace {

// The text of a compound string, each line separator given back as a line end.
std::string xm_text(XmString s)
{
    Arg args[3];
    Cardinal n = 0;
    XmString separator = XmStringSeparatorCreate();
    XtSetArg(args[n], XmNincludeStatus, XmINSERT); n++;
    XtSetArg(args[n], XmNpattern, const_cast<char *>("\n")); n++;
    XtSetArg(args[n], XmNsubstitute, separator); n++;
    XmParseTable table = reinterpret_cast<XmParseTable>(XtMalloc(sizeof(XmParseMapping)));
    table[0] = XmParseMappingCreate(args, n);
    XmStringFree(separator);
    char *t = static_cast<char *>(
        XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, table, 1, XmOUTPUT_ALL));
    XmParseTableFree(table, 1);
    std::string r = t ? t : "";
    XtFree(t);
    return r;
}

std::string resource_text(Widget w, const char *name)
{
    XmString s = nullptr;
    XtVaGetValues(w, name, &s, nullptr);
    std::string r = s ? xm_text(s) : "";
    if (s) XmStringFree(s);
    return r;
}

constexpr std::time_t kT0 = 1418000000;

// A section of records at these seconds after kT0; record i lies at latitude 10 + i.
std::string section(const std::vector<int> &seconds, int first_lat = 10, bool end = true)
{
    std::string out = TrackLogHeaderLine(kT0);
    int lat = first_lat;
    for (int s : seconds) {
        const std::time_t t = kT0 + s;
        std::tm tm{};
        gmtime_r(&t, &tm);
        char date[32], time[32];
        std::strftime(date, sizeof date, "%m/%d/%Y", &tm);
        std::strftime(time, sizeof time, "%H:%M:%S", &tm);
        out += TrackLogRecordLine(TrackLogRecordText(2, lat++, 20, 3.5, 7), date, time);
    }
    if (end) out += TrackLogEndLine(kT0 + (seconds.empty() ? 0 : seconds.back()));
    return out;
}

class PlaybackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
        x = std::make_unique<XServer>();
        XtToolkitInitialize();
        context = XtCreateApplicationContext();
        dpy = OpenToolkitDisplay(context, x->display_name(), "zarn", "Zarn");
        ASSERT_NE(dpy, nullptr);
        app.app_context = context;
        app.toplevel = XtVaAppCreateShell("zarn", "Zarn", applicationShellWidgetClass, dpy,
                                          XmNx, 0, XmNy, 0, XmNwidth, 400, XmNheight, 300,
                                          nullptr);
        app.draw_w = XtVaCreateManagedWidget("draw_w", xmDrawingAreaWidgetClass, app.toplevel,
                                             XmNwidth, 400, XmNheight, 300, nullptr);
        XtRealizeWidget(app.toplevel);
        LoadBuiltinImages(app.toplevel, WhitePixelOfScreen(XtScreen(app.toplevel)));
        ASSERT_TRUE(wait_until([&] {
            pump();
            return x->viewable(XtWindow(app.toplevel));
        }));
        gps_fix = GpsFix{};
    }

    void TearDown() override
    {
        if (dpy) {
            if (!PlaybackFinished()) press("Cancel");
            PlaybackEnd();
            XtDestroyWidget(app.toplevel);
            XtDestroyApplicationContext(context);
        }
        app = AppState{};
    }

    void pump()
    {
        while (XtAppPending(context)) XtAppProcessEvent(context, XtIMAll);
        XSync(dpy, False);
    }

    // Starts playing `text` from a file; the dialog is up when it returns.
    void begin(const std::string &text)
    {
        path = dir.file("trip.zlog");
        write_file(path, text);
        ASSERT_TRUE(PlaybackBegin(path.c_str()));
        ASSERT_TRUE(wait_until([&] {
            pump();
            Widget b = control("play");
            return b && XtIsRealized(b) && x->viewable(XtWindow(b));
        })) << "no playback dialog";
    }

    Widget control(const char *name)
    {
        return XtNameToWidget(app.toplevel, (std::string("playdialog.bul.") + name).c_str());
    }

    // A click in the middle of a control, as the user gives it.
    void press(const char *name)
    {
        Widget w = control(name);
        ASSERT_NE(w, nullptr) << name;
        const Rect r = x->geometry(XtWindow(w));
        x->click(r.x + r.width / 2, r.y + r.height / 2);
        x->sync();
    }

    // Runs the event loop until `n` records (told apart by latitude) have been read or the
    // time is up, noting when each arrived.
    std::vector<Arrival> arrivals(size_t n, std::chrono::seconds limit = std::chrono::seconds(20))
    {
        std::vector<Arrival> at;
        double last = gps_fix.lat;
        const auto end = Clock::now() + limit;
        while (at.size() < n && Clock::now() < end) {
            if (!XtAppPending(context)) {
                // Wait for the next event or timer: a short timer bounds the wait.
                XtAppAddTimeOut(context, 50, [](XtPointer, XtIntervalId *) {}, nullptr);
            }
            const WallClock::time_point before = WallClock::now();
            XtAppProcessEvent(context, XtIMAll);
            if (gps_fix.lat != last) {
                last = gps_fix.lat;
                at.push_back({before, WallClock::now()});
            }
        }
        return at;
    }

    std::unique_ptr<XServer> x;
    TempDir dir;
    std::string path;
    XtAppContext context = nullptr;
    Display *dpy = nullptr;
};

static long ms_between(WallClock::time_point a, WallClock::time_point b)
{
    return static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(b - a).count());
}

// Each record is read when the one before becomes visible, so the gaps between the reads
// are the delays the chain waited. The timer was set within the dispatch that read one
// record and fired within the one that read the next: the longest span between them is
// never shorter than the delay, and the shortest is never much longer.
void expect_delays(const std::vector<Arrival> &at, const std::vector<long> &want, const char *what)
{
    ASSERT_EQ(at.size(), want.size() + 1) << what;
    for (size_t i = 0; i < want.size(); ++i) {
        // Timers never fire early; a busy machine may make them late.
        EXPECT_GE(ms_between(at[i].before, at[i + 1].after), want[i]) << what << ": record " << i;
        EXPECT_LT(ms_between(at[i].after, at[i + 1].before), want[i] + 400) << what << ": record " << i;
    }
}

TEST_F(PlaybackTest, TheTimerChainWaitsTheScaledGaps)
{
    // Gaps of 1 s, none, 5 s, 1 s.
    begin(section({0, 1, 1, 6, 7}));
    EXPECT_TRUE(ModeActive(MODE_LOG_PLAYBACK));
    EXPECT_EQ(resource_text(control("warp"), XmNlabelString), "x10");
    press("play");
    std::vector<Arrival> at = arrivals(5);
    EXPECT_DOUBLE_EQ(gps_fix.lat, 14);
    EXPECT_EQ(gps_fix.status, 2);
    EXPECT_EQ(gps_fix.mode, 0);
    // At x10: the first at once, then 100, 0, 500 ms.
    expect_delays(at, {0, 100, 0, 500}, "x10");

    // The run goes on to the end of the file.
    ASSERT_TRUE(wait_until([&] {
        pump();
        int v = 0;
        XmScaleGetValue(control("scale"), &v);
        return v == 100;
    })) << "the run did not reach the end";
    // At x1 from the start again: 1000 ms, none, 5000 ms shortened to 100.
    press("warp");
    press("warp");
    pump();
    EXPECT_EQ(resource_text(control("warp"), XmNlabelString), "x1");
    press("rew");
    pump();
    press("play");
    at = arrivals(5);
    expect_delays(at, {0, 1000, 0, 100}, "x1");
}

TEST_F(PlaybackTest, AQuickStopAndPlayLeavesOneChain)
{
    begin(section({0, 1, 2, 3, 4, 5}));
    press("warp");
    press("warp");  // x1: a record a second
    pump();
    press("play");
    std::vector<Arrival> at = arrivals(2);
    ASSERT_EQ(at.size(), 2u);  // 10 read, then 11 read at once
    // Half-way through the pending second, stop and play again at once.
    bool pressed = false;
    XtAppAddTimeOut(context, 500, [](XtPointer p, XtIntervalId *) {
        *static_cast<bool *>(p) = true;
    }, &pressed);
    while (!pressed) XtAppProcessEvent(context, XtIMAll);
    press("stop");
    press("play");
    // The clicks come within the pending second. On a busy machine this process may be held
    // up past that second before it reads them, and the step would then run before the stop
    // is seen; so only X events are handled until the new run has read 12, as they would be
    // without the delay.
    at.clear();
    const double before = gps_fix.lat;
    for (const auto end = Clock::now() + std::chrono::seconds(10);
         gps_fix.lat == before && Clock::now() < end;) {
        XSync(dpy, False);
        while ((XtAppPending(context) & XtIMXEvent) && gps_fix.lat == before)
            XtAppProcessEvent(context, XtIMXEvent);
    }
    ASSERT_NE(gps_fix.lat, before) << "play after stop read nothing";
    at.push_back({WallClock::now(), WallClock::now()});
    for (const Arrival &a : arrivals(2, std::chrono::seconds(10))) at.push_back(a);
    ASSERT_EQ(at.size(), 3u);
    // 12 at once (a new run), 13 at once after it, then a whole second: the step that was
    // pending at the stop never runs.
    EXPECT_LT(ms_between(at[0].after, at[1].before), 400);
    EXPECT_GE(ms_between(at[1].before, at[2].after), 1000);
    EXPECT_DOUBLE_EQ(gps_fix.lat, 14);
}

TEST_F(PlaybackTest, FastForwardPastTheLastSectionRingsAndShowsTheEnd)
{
    begin(section({0, 1}) + section({0, 1}, 30, false));
    const std::string first = XmTextFieldGetString(control("text"));
    EXPECT_EQ(first, "Section: " + AsctimeText(kT0).substr(0, 24));
    int v = -1;
    XmScaleGetValue(control("scale"), &v);
    EXPECT_LT(v, 50);
    const int rung = x->bells();
    press("ff");
    pump();
    XmScaleGetValue(control("scale"), &v);
    EXPECT_GT(v, 50);
    EXPECT_LT(v, 100);
    EXPECT_EQ(x->bells(), rung);
    press("ff");
    ASSERT_TRUE(wait_until([&] {
        pump();
        return x->bells() > rung;
    })) << "no bell at the end of the file";
    XmScaleGetValue(control("scale"), &v);
    EXPECT_EQ(v, 100);

    // Cancel ends it: no fix shown any more, the mode is off.
    press("Cancel");
    ASSERT_TRUE(wait_until([&] {
        pump();
        return PlaybackFinished();
    }));
    EXPECT_EQ(gps_fix.status, -1);
    EXPECT_FALSE(ModeActive(MODE_LOG_PLAYBACK));
}

TEST_F(PlaybackTest, WarpCyclesThroughTheThreeSpeeds)
{
    begin(section({0}));
    std::vector<std::string> labels;
    for (int i = 0; i < 4; ++i) {
        press("warp");
        pump();
        labels.push_back(resource_text(control("warp"), XmNlabelString));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"x100", "x1", "x10", "x100"}));
    // The label is on the screen too.
    ASSERT_TRUE(wait_until([&] {
        pump();
        return x->find_text(x->capture(XtWindow(control("warp"))), "x100").has_value();
    })) << "the warp button does not show x100";
}

TEST_F(PlaybackTest, AFileWithoutALogIsRefusedWithItsText)
{
    struct Case {
        const char *text;
    } cases[] = {{"1 45.5 -122.6 0 60 12/31/1998 23:59:58\nend Fri Jan  1 00:00:05 1999\n"},
                 {""}};
    for (const Case &c : cases) {
        write_file(dir.file("not.zlog"), c.text);
        EXPECT_FALSE(PlaybackBegin(dir.file("not.zlog").c_str()));
        Widget box = XtNameToWidget(app.draw_w, "*Error");
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(resource_text(box, XmNmessageString),
                  "This file does not contain valid data.\nPossibly not a zarn log file.");
        ASSERT_TRUE(wait_until([&] {
            pump();
            return XtIsRealized(box) && x->viewable(XtWindow(XtParent(box)));
        }));
        EXPECT_TRUE(control("play") == nullptr || !XtIsManaged(XtParent(control("play"))));
        EXPECT_FALSE(ModeActive(MODE_LOG_PLAYBACK));
        XtUnmanageChild(box);
        pump();
    }
    EXPECT_FALSE(PlaybackBegin(dir.file("missing.zlog").c_str()));
    Widget box = XtNameToWidget(app.draw_w, "*Error");
    EXPECT_EQ(resource_text(box, XmNmessageString),
              "Can't open \"" + dir.file("missing.zlog") + "\"\nNo such file or directory");
}

}  // namespace
