#include "print/print_notice.h"

#include "shell/app_state.h"

#include <Xm/MessageB.h>
#include <Xm/Xm.h>

namespace {

Widget box = nullptr;

void forget(Widget, XtPointer, XtPointer) { box = nullptr; }

}  // namespace

void ShowPrintNotice(bool to_printer, const std::string &where)
{
    if (!app.draw_w) return;
    std::string text;
    if (to_printer) {
        // The command's name, not its arguments (which may be long or carry options).
        const size_t start = where.find_first_not_of(" \t");
        const std::string rest = start == std::string::npos ? "" : where.substr(start);
        text = "Printed with " + rest.substr(0, rest.find_first_of(" \t"));
    } else {
        text = "Printed to " + where;
    }
    if (!box) {
        box = XmCreateInformationDialog(app.draw_w, const_cast<char *>("printed"), nullptr, 0);
        XtVaSetValues(XtParent(box), XmNtitle, "Printed", nullptr);
        XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_CANCEL_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(box, XmDIALOG_HELP_BUTTON));
        XtAddCallback(box, XtNdestroyCallback, forget, nullptr);
    }
    XmString s = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    XtVaSetValues(box, XmNmessageString, s, XmNdialogStyle, XmDIALOG_MODELESS, nullptr);
    XmStringFree(s);
    XtManageChild(box);
}
