// The shared message dialogs in-process, answered with real clicks on a private server: the
// error dialog's text and its one OK button, the internal-error line, and the question that
// waits in a nested event loop while timers keep running and the main window takes no input.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <cerrno>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "shell/app_state.h"
#include "shell/messages.h"

#include <Xm/DrawingA.h>
#include <Xm/MessageB.h>
#include <Xm/Xm.h>

using namespace zarn::test;

namespace {

// The text of a compound string, each line separator given back as a line end.
std::string plain_text(XmString s)
{
    if (!s) return "";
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

std::string text_resource(Widget w, const char *name)
{
    XmString s = nullptr;
    XtVaGetValues(w, name, &s, nullptr);
    std::string r = plain_text(s);
    if (s) XmStringFree(s);
    return r;
}

std::string message_text(Widget box) { return text_resource(box, XmNmessageString); }
std::string label_text(Widget w) { return text_resource(w, XmNlabelString); }

// Steps run one after another from a 30 ms timer, so they also run while the code under
// test waits in its own event loop. A step returns true when it is done.
struct Script {
    XtAppContext context;
    std::vector<std::function<bool()>> steps;
    size_t next = 0;
    int ticks = 0;

    static void tick(XtPointer data, XtIntervalId *)
    {
        auto *s = static_cast<Script *>(data);
        ++s->ticks;
        if (s->next < s->steps.size() && s->steps[s->next]()) ++s->next;
        if (s->next < s->steps.size()) XtAppAddTimeOut(s->context, 30, tick, s);
    }
    void start() { XtAppAddTimeOut(context, 30, tick, this); }
    bool finished() const { return next == steps.size(); }
};

class MessagesTest : public ::testing::Test {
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
                                          XmNx, 0, XmNy, 0, XmNwidth, 500, XmNheight, 400,
                                          nullptr);
        app.draw_w = XtVaCreateManagedWidget("draw_w", xmDrawingAreaWidgetClass, app.toplevel,
                                             XmNwidth, 500, XmNheight, 400, nullptr);
        XtAddCallback(app.draw_w, XmNinputCallback, count_presses, &presses);
        XtRealizeWidget(app.toplevel);
        ASSERT_TRUE(wait_until([&] {
            pump();
            return x->viewable(XtWindow(app.toplevel));
        }));
    }

    void TearDown() override
    {
        if (dpy) {
            XtDestroyWidget(app.toplevel);
            XtDestroyApplicationContext(context);
        }
        app = AppState{};
    }

    static void count_presses(Widget, XtPointer data, XtPointer call)
    {
        auto *cbs = static_cast<XmDrawingAreaCallbackStruct *>(call);
        if (cbs->event && cbs->event->type == ButtonPress) ++*static_cast<int *>(data);
    }

    void pump()
    {
        while (XtAppPending(context)) XtAppProcessEvent(context, XtIMAll);
        XSync(dpy, False);
    }

    // The message box of the dialog shell the code under test made under "draw_w".
    Widget box(const char *name)
    {
        std::string path = std::string("*") + name;
        return XtNameToWidget(app.draw_w, path.c_str());
    }

    bool shown(Widget b)
    {
        return b && XtIsRealized(XtParent(b)) && x->viewable(XtWindow(XtParent(b)));
    }

    // Clicks the middle of a button (widget or gadget) through the server.
    void click(Widget w)
    {
        Position gx = 0, gy = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XmNx, &gx, XmNy, &gy, XmNwidth, &width, XmNheight, &height, nullptr);
        Window win = XtWindowOfObject(w);
        int ox = XtIsWidget(w) ? 0 : gx, oy = XtIsWidget(w) ? 0 : gy;
        int rx = 0, ry = 0;
        Window child;
        XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), ox + width / 2, oy + height / 2,
                              &rx, &ry, &child);
        x->click(rx, ry);
    }

    // Clicks the main window away from any dialog.
    void click_main() { x->click(10, 10); }

    std::unique_ptr<XServer> x;
    XtAppContext context = nullptr;
    Display *dpy = nullptr;
    int presses = 0;
};

TEST_F(MessagesTest, ErrorShowsTheSystemTextOnASecondLineAndItsOneButtonAcknowledges)
{
    error("Can't open the log file", ENOENT);
    Widget b = box("Error");
    ASSERT_NE(b, nullptr) << "no error dialog under draw_w";
    EXPECT_EQ(message_text(b), std::string("Can't open the log file\n") + std::strerror(ENOENT));
    ASSERT_TRUE(wait_until([&] {
        pump();
        return shown(b);
    })) << "the error dialog is not on the screen";

    // One button, labelled OK.
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(b, XmDIALOG_OK_BUTTON)));
    EXPECT_FALSE(XtIsManaged(XmMessageBoxGetChild(b, XmDIALOG_HELP_BUTTON)));
    Widget ok = XmMessageBoxGetChild(b, XmDIALOG_CANCEL_BUTTON);
    ASSERT_TRUE(XtIsManaged(ok));
    EXPECT_EQ(label_text(ok), "OK");
    char *title = nullptr;
    XtVaGetValues(XtParent(b), XmNtitle, &title, nullptr);
    EXPECT_STREQ(title, "Error");

    // The wait returns once the user pressed OK; timers ran meanwhile.
    Script s{context, {[&] { return shown(b); }, [&] { click(ok); return true; }}};
    s.start();
    wait_error_ack();
    EXPECT_TRUE(s.finished());
    EXPECT_TRUE(wait_until([&] {
        pump();
        return !shown(b);
    })) << "the dialog stays after OK";

    // Without a system error number the text stands alone; acknowledged again at once.
    error("No map description file\nfor this map!", 0);
    EXPECT_EQ(message_text(b), "No map description file\nfor this map!");
    s = Script{context, {[&] { return shown(b); }, [&] { click(ok); return true; }}};
    s.start();
    wait_error_ack();
    EXPECT_TRUE(s.finished());
    wait_error_ack();   // already acknowledged: returns at once
}

TEST_F(MessagesTest, InternalErrorAsksForAReport)
{
    internal_error("mode.c(79):  Unknown mode!");
    Widget b = box("Error");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(message_text(b), "mode.c(79):  Unknown mode!\nPlease report this error!");
}

TEST_F(MessagesTest, QuestionWaitsWhileTimersRunTakesNoOtherInputAndAnswersByItsButtons)
{
    struct Case {
        const char *button;
        bool answer;
    } cases[] = {{"Cancel", false}, {"OK", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        Widget b = nullptr;
        bool up_after_help = false;
        presses = 0;
        Script s{context,
                 {[&] { return shown(b = box("warning")); },
                  [&] {
                      click_main();   // the rest of the window takes no input meanwhile
                      return true;
                  },
                  [&] {
                      click(XmMessageBoxGetChild(b, XmDIALOG_HELP_BUTTON));
                      return true;
                  },
                  [&, waited = 0]() mutable { return ++waited > 5; },   // ~150 ms
                  [&] {
                      up_after_help = shown(b);   // Help gave no answer
                      click(XmMessageBoxGetChild(b, c.answer ? XmDIALOG_OK_BUTTON
                                                             : XmDIALOG_CANCEL_BUTTON));
                      return true;
                  }}};
        s.start();
        EXPECT_EQ(ask_question("The route has changed.\nDiscard it?"), c.answer);
        EXPECT_TRUE(s.finished());
        EXPECT_TRUE(up_after_help);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(message_text(b), "The route has changed.\nDiscard it?");
        char *title = nullptr;
        XtVaGetValues(XtParent(b), XmNtitle, &title, nullptr);
        EXPECT_STREQ(title, "Warning");
        EXPECT_FALSE(XtIsManaged(b)) << "the question stays up after its answer";
        pump();
        EXPECT_EQ(presses, 0) << "the main window took a click while the question was up";
    }
    // Without a dialog in the way the main window takes clicks, so the check above can fail.
    click_main();
    EXPECT_TRUE(wait_until([&] {
        pump();
        return presses == 1;
    }));
}

// The window manager's close request answers a question with Cancel and acknowledges an
// error; before, the box only vanished and its waiter went on waiting.
TEST_F(MessagesTest, WindowManagerCloseCancelsAQuestionAndAcknowledgesAnError)
{
    Widget b = nullptr;
    Script q{context, {[&] { return shown(b = box("warning")); },
                       [&] {
                           x->close_window(XtWindow(XtParent(b)));
                           return true;
                       }}};
    q.start();
    EXPECT_FALSE(ask_question("Discard the route?"));
    EXPECT_TRUE(q.finished());

    error("Can't save route!\n", 0);
    Widget e = nullptr;
    ASSERT_TRUE(wait_until([&] {
        pump();
        return shown(e = box("Error"));
    }));
    Script c{context, {[&] {
                 x->close_window(XtWindow(XtParent(e)));
                 return true;
             }}};
    c.start();
    wait_error_ack();
    EXPECT_TRUE(c.finished());
    pump();
    EXPECT_FALSE(XtIsManaged(e));
}

}  // namespace
