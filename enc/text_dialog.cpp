#include "enc/text_dialog.h"

#include "shell/app_state.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/PushB.h>
#include <Xm/Text.h>

#include <map>
#include <string>

namespace {

struct TextDialog {
    Widget shell = nullptr, form = nullptr, text = nullptr;
};

void close_cb(Widget, XtPointer client, XtPointer)
{
    XtUnmanageChild(static_cast<TextDialog *>(client)->form);
}

TextDialog &dialog_named(const char *name)
{
    static std::map<std::string, TextDialog> dialogs;
    TextDialog &d = dialogs[name];
    if (d.form) return d;
    d.form = XmCreateFormDialog(app.toplevel, const_cast<char *>(name), nullptr, 0);
    d.shell = XtParent(d.form);
    Widget close = XtVaCreateManagedWidget("close", xmPushButtonWidgetClass, d.form, XmNlabelString,
                                           XmStringCreateLocalized(const_cast<char *>("Close")), XmNbottomAttachment,
                                           XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, XmNbottomOffset, 6,
                                           XmNrightOffset, 6, nullptr);
    XtAddCallback(close, XmNactivateCallback, close_cb, &d);
    Arg args[12];
    int n = 0;
    XtSetArg(args[n], XmNeditable, False), ++n;
    XtSetArg(args[n], XmNeditMode, XmMULTI_LINE_EDIT), ++n;
    XtSetArg(args[n], XmNwordWrap, True), ++n;
    XtSetArg(args[n], XmNscrollHorizontal, False), ++n;
    XtSetArg(args[n], XmNrows, 18), ++n;
    XtSetArg(args[n], XmNcolumns, 72), ++n;
    XtSetArg(args[n], XmNcursorPositionVisible, False), ++n;
    d.text = XmCreateScrolledText(d.form, const_cast<char *>("text"), args, n);
    XtVaSetValues(XtParent(d.text), XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM,
                  XmNrightAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget, close,
                  XmNtopOffset, 6, XmNleftOffset, 6, XmNrightOffset, 6, XmNbottomOffset, 6, nullptr);
    XtManageChild(d.text);
    return d;
}

}  // namespace

void ShowChartText(const char *name, const char *title, const char *text)
{
    TextDialog &d = dialog_named(name);
    XtVaSetValues(d.shell, XmNtitle, title, nullptr);
    XmTextSetString(d.text, const_cast<char *>(text));
    XmTextShowPosition(d.text, 0);
    XtManageChild(d.form);
}
