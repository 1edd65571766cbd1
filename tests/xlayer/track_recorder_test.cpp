// The recorder in-process on a private server: an unopenable file is refused with its
// message and changes nothing; a recording sets the mode bit, blinks the indicator in
// "text_2" on each tick with a fix, and the stop closes the section and clears it all.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <string>

#include "shell/app_state.h"
#include "shell/mode.h"
#include "gps/gps_protocol.h"
#include "resources/builtin_images.h"
#include "tracklog/log_recorder.h"

#include <Xm/DrawingA.h>
#include <Xm/Form.h>
#include <Xm/MessageB.h>
#include <Xm/TextF.h>
#include <Xm/Xm.h>

using namespace zarn::test;

namespace {

std::string message(Widget box)
{
    XmString s = nullptr;
    XtVaGetValues(box, XmNmessageString, &s, nullptr);
    char *t = static_cast<char *>(
        XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
    std::string r = t ? t : "";
    XtFree(t);
    XmStringFree(s);
    return r;
}

class RecorderTest : public ::testing::Test {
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
                                          XmNx, 0, XmNy, 0, nullptr);
        Widget form = XtVaCreateManagedWidget("form", xmFormWidgetClass, app.toplevel, nullptr);
        app.draw_w = XtVaCreateManagedWidget("draw_w", xmDrawingAreaWidgetClass, form, XmNwidth,
                                             300, XmNheight, 100, nullptr);
        app.text_2 = XtVaCreateManagedWidget("text_2", xmTextFieldWidgetClass, form, XmNwidth,
                                             80, XmNheight, 21, XmNtopAttachment,
                                             XmATTACH_WIDGET, XmNtopWidget, app.draw_w,
                                             XmNeditable, False, nullptr);
        XtRealizeWidget(app.toplevel);
        app.text_2_gc = XCreateGC(dpy, XtWindow(app.text_2), 0, nullptr);
        LoadBuiltinImages(app.toplevel, WhitePixelOfScreen(XtScreen(app.toplevel)));
        ASSERT_TRUE(wait_until([&] {
            pump();
            return x->viewable(XtWindow(app.text_2));
        }));
        gps_fix = GpsFix{};
        gps_fix.status = 1;  // tracking is on: the recorder does not connect by itself
    }

    void TearDown() override
    {
        if (dpy) {
            log_stop();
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

    // Red pixels of the indicator's 9x9 place at the field's right end.
    size_t indicator_red()
    {
        pump();
        const Rect f = x->geometry(XtWindow(app.text_2));
        return x->capture({f.x + f.width - 15, f.y + (f.height - 9) / 2, 9, 9})
            .count(Rgb::hex(0xff0000));
    }

    std::unique_ptr<XServer> x;
    TempDir dir;
    XtAppContext context = nullptr;
    Display *dpy = nullptr;
};

TEST_F(RecorderTest, AnUnopenableFileIsRefusedWithItsMessage)
{
    const std::string path = dir.file("no/such/dir/trip.zlog");
    log_start(path.c_str());
    Widget box = XtNameToWidget(app.draw_w, "*Error");
    ASSERT_NE(box, nullptr);
    // (The unparsed text loses its line separator.)
    EXPECT_EQ(message(box), "Can't open \"" + path + "\"No such file or directory");
    EXPECT_FALSE(LogRecording());
    EXPECT_FALSE(ModeActive(MODE_LOG_RECORD));
    EXPECT_EQ(indicator_red(), 0u);
}

TEST_F(RecorderTest, RecordingBlinksWithEachFixAndTheStopClearsIt)
{
    const std::string path = dir.file("trip.zlog");
    log_start(path.c_str());
    ASSERT_TRUE(LogRecording());
    EXPECT_TRUE(ModeActive(MODE_LOG_RECORD));
    EXPECT_GT(indicator_red(), 10u);

    std::vector<bool> shown;
    for (int tick = 0; tick < 4; ++tick) {
        gps_fix.lat = 45 + tick * 0.001;
        log_poll();
        shown.push_back(indicator_red() > 10);
    }
    EXPECT_EQ(shown, (std::vector<bool>{false, true, false, true}));
    // Without a fix the indicator holds still and nothing is written.
    gps_fix.status = 0;
    log_poll();
    EXPECT_GT(indicator_red(), 10u);

    log_stop();
    EXPECT_FALSE(LogRecording());
    EXPECT_FALSE(ModeActive(MODE_LOG_RECORD));
    EXPECT_EQ(indicator_red(), 0u);
    const std::string text = read_file(path);
    EXPECT_EQ(text.rfind("zarnlog 1.0 ", 0), 0u);
    EXPECT_NE(text.find("\nend "), std::string::npos);
}

}  // namespace
