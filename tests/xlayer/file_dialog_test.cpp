// The shared file selection dialog in-process: the home directory it starts in, the
// directory it keeps, and the route save that waits for the user's answer.
#include "tests/harness/harness.h"

#include <gtest/gtest.h>

#include "tests/harness/xt_display.h"   // after gtest: the X headers' macros clash with its names

#include <cstdlib>
#include <filesystem>
#include <string>

#include "route/route_model.h"
#include "shell/app_state.h"
#include "shell/file_dialog.h"

#include <Xm/FileSB.h>
#include <Xm/Xm.h>

using namespace zarn::test;

namespace {

std::string xm_text(XmString s)
{
    char *t = static_cast<char *>(
        XmStringUnparse(s, nullptr, XmCHARSET_TEXT, XmCHARSET_TEXT, nullptr, 0, XmOUTPUT_ALL));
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

// Answers the dialog as its OK or Cancel button does (from a timer, while SaveRouteDialog
// waits): the dialog's callback with the selection text.
struct Answer {
    Widget dialog;
    bool ok;
    std::string selection;
};
void answer_cb(XtPointer data, XtIntervalId *)
{
    auto *a = static_cast<Answer *>(data);
    XmFileSelectionBoxCallbackStruct cbs{};
    cbs.reason = a->ok ? XmCR_OK : XmCR_CANCEL;
    cbs.value = XmStringCreateLocalized(const_cast<char *>(a->selection.c_str()));
    XtCallCallbacks(a->dialog, a->ok ? XmNokCallback : XmNcancelCallback, &cbs);
    XmStringFree(cbs.value);
}

TEST(FileDialog, StartsInHomeKeepsItsDirectoryAndTheRouteSaveWaitsForTheAnswer)
{
    if (!have_program("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    XServer x;
    TempDir home, elsewhere;
    std::filesystem::create_directories(home.file("routes"));
    // The process works elsewhere, so the dialog's start is HOME and not the toolkit's
    // default (the working directory).
    const std::string old_cwd = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    setenv("HOME", home.path().c_str(), 1);

    XtToolkitInitialize();
    XtAppContext context = XtCreateApplicationContext();
    Display *dpy = OpenToolkitDisplay(context, x.display_name(), "zarn", "Zarn");
    ASSERT_NE(dpy, nullptr);
    app.app_context = context;
    app.toplevel = XtVaAppCreateShell("zarn", "Zarn", applicationShellWidgetClass, dpy, XmNwidth,
                                      100, XmNheight, 100, nullptr);
    XtRealizeWidget(app.toplevel);

    SelectFile(FILE_MARKERS);
    Widget dialog = XtNameToWidget(app.toplevel, "*file_sb");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(XtIsManaged(dialog));
    EXPECT_EQ(resource_text(dialog, XmNdirectory), home.path() + "/");
    EXPECT_EQ(resource_text(dialog, XmNpattern), "*.zmar");
    EXPECT_EQ(resource_text(dialog, XmNdialogTitle), "Select a marker file");

    // The user goes to another directory and cancels.
    XmString mask = XmStringCreateLocalized(
        const_cast<char *>((home.path() + "/routes/*.zmar").c_str()));
    XmFileSelectionDoSearch(dialog, mask);
    XmStringFree(mask);
    Answer cancel{dialog, false, ""};
    answer_cb(&cancel, nullptr);
    EXPECT_FALSE(XtIsManaged(dialog));

    // The route save opens there with the caller's pattern; Cancel makes it return false.
    XtAppAddTimeOut(context, 100, answer_cb, &cancel);
    EXPECT_FALSE(SaveRouteDialog("*.rte"));
    EXPECT_EQ(resource_text(dialog, XmNdirectory), home.path() + "/routes/");
    EXPECT_EQ(resource_text(dialog, XmNpattern), "*.rte");
    EXPECT_EQ(resource_text(dialog, XmNdialogTitle), "Save route file");

    // OK with a name hands it to the route writer, which writes the current route, and
    // returns true; no pattern: "*.zrou".
    route_state.current = route_new(OBJ_NEW);
    *route_append_waypoint() = {48.1173, 11.516667, 0.0, "", "", ""};
    Answer ok{dialog, true, home.path() + "/routes/trip.zrou"};
    XtAppAddTimeOut(context, 100, answer_cb, &ok);
    EXPECT_TRUE(SaveRouteDialog(nullptr));
    const std::string written = read_file(home.path() + "/routes/trip.zrou");
    EXPECT_EQ(written.substr(0, 14), "zarnroute 1.0 ");
    EXPECT_NE(written.find("\n,48.117300,11.516667,0.000000,,\n"), std::string::npos) << written;
    EXPECT_EQ(route_state.current->flags, OBJ_SAVED);
    object_delete(route_state.current);
    route_state = RouteState{};
    EXPECT_EQ(resource_text(dialog, XmNpattern), "*.zrou");

    // OK without a usable name counts as cancelled.
    Answer empty{dialog, true, ""};
    XtAppAddTimeOut(context, 100, answer_cb, &empty);
    EXPECT_FALSE(SaveRouteDialog("*.zrou"));

    XtDestroyWidget(app.toplevel);
    XtDestroyApplicationContext(context);
    app = AppState{};
    std::filesystem::current_path(old_cwd);
}

}  // namespace
