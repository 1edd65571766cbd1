#include "shell/messages.h"

#include "shell/app_state.h"
#include "shell/help_link.h"

#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/Xm.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// An error box and whether its message was acknowledged. The fatal message has a box of its
// own, so an ordinary error shown meanwhile can neither replace its text nor end its wait.
struct ErrorBox {
    Widget box = nullptr;
    bool acknowledged = true;
};

struct MessageDialogs {
    ErrorBox error;
    ErrorBox fatal;
    Widget question_box = nullptr;
    int answer = 0;  // 0 none yet, 1 Cancel, 2 OK
};
MessageDialogs dlg;

void error_ok_cb(Widget, XtPointer client, XtPointer)
{
    auto *e = static_cast<ErrorBox *>(client);
    if (!e->box) return;
    XtUnmanageChild(e->box);
    XtPopdown(XtParent(e->box));
    e->acknowledged = true;
}

void question_cb(Widget, XtPointer client, XtPointer)
{
    dlg.answer = static_cast<int>(reinterpret_cast<intptr_t>(client));
}

// The window manager's close: the shell stays up (a dialog that vanished unanswered would
// leave its waiter waiting), and the close counts as the given callback.
void on_close(Widget box, XtCallbackProc cb, XtPointer client)
{
    Widget shell = XtParent(box);
    XtVaSetValues(shell, XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom wm_delete = XmInternAtom(XtDisplay(shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(shell, wm_delete, cb, client);
}

void question_closed_cb(Widget, XtPointer, XtPointer) { dlg.answer = 1; }

void question_help_cb(Widget, XtPointer, XtPointer)
{
    show_help("r_exist.html");
}

// The dialogs live as long as "draw_w"; a new map area gets new ones.
void forget_dialog(Widget w, XtPointer, XtPointer)
{
    for (ErrorBox *e : {&dlg.error, &dlg.fatal})
        if (w == e->box) {
            e->box = nullptr;
            e->acknowledged = true;
        }
    if (w == dlg.question_box) dlg.question_box = nullptr;
}

Widget error_box(ErrorBox &e)
{
    if (!e.box) {
        Arg args[4];
        Cardinal n = 0;
        XtSetArg(args[n], XmNautoUnmanage, False); n++;
        XtSetArg(args[n], XmNhighlightThickness, 0); n++;
        e.box = XmCreateErrorDialog(app.draw_w, const_cast<char *>("Error"), args, n);
        XtVaSetValues(XtParent(e.box), XmNtitle, "Error", nullptr);
        XtUnmanageChild(XmMessageBoxGetChild(e.box, XmDIALOG_OK_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(e.box, XmDIALOG_HELP_BUTTON));
        XmString ok = XmStringCreateLocalized(const_cast<char *>("OK"));
        XtVaSetValues(e.box, XmNcancelLabelString, ok, nullptr);
        XmStringFree(ok);
        XtAddCallback(e.box, XmNcancelCallback, error_ok_cb, &e);
        XtAddCallback(e.box, XtNdestroyCallback, forget_dialog, nullptr);
        on_close(e.box, error_ok_cb, &e);
    }
    return e.box;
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
        on_close(dlg.question_box, question_closed_cb, nullptr);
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

namespace {

void show_error(ErrorBox &e, const std::string &s)
{
    e.acknowledged = false;
    if (!have_window()) {
        std::fprintf(stderr, "%s\n", s.c_str());
        e.acknowledged = true;
        return;
    }
    show_box(error_box(e), s);
}

}  // namespace

void error(const char *text, int err)
{
    show_error(dlg.error, with_system_text(text, err));
}

void internal_error(const char *text)
{
    std::string s = std::string(text) + "\nPlease report this error!";
    if (!have_window()) {
        std::fprintf(stderr, "%s\n", s.c_str());
        return;
    }
    show_box(error_box(dlg.error), s);
}

void fatal_error(const char *text, int err)
{
    show_error(dlg.fatal, with_system_text(text, err));
    process_until(dlg.fatal.acknowledged);
    std::exit(1);
}

void error_abort(const char *text, int err)
{
    error(text, err);
}

void wait_error_ack()
{
    process_until(dlg.error.acknowledged);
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
