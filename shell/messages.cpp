#include "shell/messages.h"

#include "shell/app_state.h"
#include "shell/help_link.h"

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct MessageDialogs {
    Widget error_box = nullptr;
    bool acknowledged = true;
    Widget question_box = nullptr;
    int answer = 0;  // 0 none yet, 1 Cancel, 2 OK
};
MessageDialogs dlg;

void error_ok_cb(Widget, XtPointer, XtPointer)
{
    XtUnmanageChild(dlg.error_box);
    XtPopdown(XtParent(dlg.error_box));
    dlg.acknowledged = true;
}

void question_cb(Widget, XtPointer client, XtPointer)
{
    dlg.answer = static_cast<int>(reinterpret_cast<intptr_t>(client));
}

void question_help_cb(Widget, XtPointer, XtPointer)
{
    show_help("r_exist.html");
}

// The dialogs live as long as "draw_w"; a new map area gets new ones.
void forget_dialog(Widget w, XtPointer, XtPointer)
{
    if (w == dlg.error_box) {
        dlg.error_box = nullptr;
        dlg.acknowledged = true;
    }
    if (w == dlg.question_box) dlg.question_box = nullptr;
}

Widget error_box()
{
    if (!dlg.error_box) {
        Arg args[4];
        Cardinal n = 0;
        XtSetArg(args[n], XmNautoUnmanage, False); n++;
        XtSetArg(args[n], XmNhighlightThickness, 0); n++;
        dlg.error_box = XmCreateErrorDialog(app.draw_w, const_cast<char *>("Error"), args, n);
        XtVaSetValues(XtParent(dlg.error_box), XmNtitle, "Error", nullptr);
        XtUnmanageChild(XmMessageBoxGetChild(dlg.error_box, XmDIALOG_OK_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(dlg.error_box, XmDIALOG_HELP_BUTTON));
        XmString ok = XmStringCreateLocalized(const_cast<char *>("OK"));
        XtVaSetValues(dlg.error_box, XmNcancelLabelString, ok, nullptr);
        XmStringFree(ok);
        XtAddCallback(dlg.error_box, XmNcancelCallback, error_ok_cb, nullptr);
        XtAddCallback(dlg.error_box, XtNdestroyCallback, forget_dialog, nullptr);
    }
    return dlg.error_box;
}

Widget question_box()
{
    if (!dlg.question_box) {
        Arg args[4];
        Cardinal n = 0;
        XtSetArg(args[n], XmNautoUnmanage, False); n++;
        XtSetArg(args[n], XmNhighlightThickness, 0); n++;
        dlg.question_box = XmCreateWarningDialog(app.draw_w, const_cast<char *>("warning"), args, n);
        XtVaSetValues(XtParent(dlg.question_box), XmNtitle, "Warning", nullptr);
        XtAddCallback(dlg.question_box, XmNcancelCallback, question_cb, reinterpret_cast<XtPointer>(1));
        XtAddCallback(dlg.question_box, XmNokCallback, question_cb, reinterpret_cast<XtPointer>(2));
        XtAddCallback(dlg.question_box, XmNhelpCallback, question_help_cb, nullptr);
        XtAddCallback(dlg.question_box, XtNdestroyCallback, forget_dialog, nullptr);
    }
    return dlg.question_box;
}

// Sets the text (each newline starts a new line), the modal style, and pops the box up.
void show_box(Widget box, const std::string &text)
{
    XmString s = XmStringCreateLtoR(const_cast<char *>(text.c_str()),
                                    const_cast<char *>(XmFONTLIST_DEFAULT_TAG));
    XtVaSetValues(box, XmNmessageString, s, XmNdialogStyle, XmDIALOG_FULL_APPLICATION_MODAL,
                  nullptr);
    XmStringFree(s);
    XtManageChild(box);
    XtPopup(XtParent(box), XtGrabNone);
}

std::string with_system_text(const char *text, int err)
{
    std::string s = text;
    if (err != 0) {
        s += '\n';
        s += std::strerror(err);
    }
    return s;
}

// Before the main window exists there is no dialog to show: standard error has to do.
bool have_window()
{
    return app.draw_w != nullptr;
}

void process_until(const bool &flag)
{
    while (!flag)
        XtAppProcessEvent(app.app_context, XtIMAll);
}

}  // namespace

void error(const char *text, int err)
{
    std::string s = with_system_text(text, err);
    dlg.acknowledged = false;
    if (!have_window()) {
        std::fprintf(stderr, "%s\n", s.c_str());
        dlg.acknowledged = true;
        return;
    }
    show_box(error_box(), s);
}

void internal_error(const char *text)
{
    std::string s = std::string(text) + "\nPlease report this error!";
    if (!have_window()) {
        std::fprintf(stderr, "%s\n", s.c_str());
        return;
    }
    show_box(error_box(), s);
}

void fatal_error(const char *text, int err)
{
    error(text, err);
    process_until(dlg.acknowledged);
    std::exit(1);
}

void error_abort(const char *text, int err)
{
    error(text, err);
}

void wait_error_ack()
{
    process_until(dlg.acknowledged);
}

bool ask_question(const char *text)
{
    if (!have_window()) {
        std::fprintf(stderr, "%s\n", text);
        return false;
    }
    Widget box = question_box();
    dlg.answer = 0;
    show_box(box, text);
    while (dlg.answer == 0)
        XtAppProcessEvent(app.app_context, XtIMAll);
    XtUnmanageChild(box);
    XtPopdown(XtParent(box));
    XFlush(XtDisplay(box));
    XmUpdateDisplay(box);
    return dlg.answer == 2;
}
