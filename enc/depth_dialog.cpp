#include "enc/depth_dialog.h"

#include "base/settings_keys.h"
#include "base/text_scanner.h"
#include "profile/profile.h"
#include "profile/settings.h"
#include "shell/app_state.h"
#include "shell/messages.h"
#include "shell/profile_save.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/TextF.h>

#include <string>

namespace {

struct DepthDialog {
    Widget form = nullptr;
    Widget fields[3] = {};
    void (*changed)() = nullptr;
};
DepthDialog dd;

const SettingKey *const kKeys[3] = {&settings::kChartShallow, &settings::kChartSafety, &settings::kChartDeep};
const char *const kLabels[3] = {"Shallow contour (m)", "Safety contour (m)", "Deep contour (m)"};

void ok_cb(Widget, XtPointer, XtPointer)
{
    int v[3];
    for (int i = 0; i < 3; ++i) {
        char *t = XmTextFieldGetString(dd.fields[i]);
        const bool good = ParseWholeInt(t, &v[i]) && v[i] >= 0 && v[i] <= 11000;
        XtFree(t);
        if (!good) {
            error((std::string(kLabels[i]) + ": a whole number of metres, 0 to 11000, please.").c_str(), 0);
            return;
        }
    }
    if (!(v[0] <= v[1] && v[1] <= v[2])) {
        error("The contours go from shallow to deep: shallow, then safety, then deep.", 0);
        return;
    }
    for (int i = 0; i < 3; ++i) WriteSettingInt(*kKeys[i], v[i], app.profile_path.c_str());
    SaveProfile();   // kept even if the program ends abruptly
    XtUnmanageChild(dd.form);
    if (dd.changed) dd.changed();
}

void cancel_cb(Widget, XtPointer, XtPointer) { XtUnmanageChild(dd.form); }

void make()
{
    dd.form = XmCreateFormDialog(app.toplevel, const_cast<char *>("chartDepths"), nullptr, 0);
    XtVaSetValues(XtParent(dd.form), XmNtitle, "Chart Depths", nullptr);
    Widget rc = XtVaCreateManagedWidget("rc", xmRowColumnWidgetClass, dd.form, XmNnumColumns, 3, XmNpacking,
                                        XmPACK_COLUMN, XmNorientation, XmHORIZONTAL, XmNtopAttachment, XmATTACH_FORM,
                                        XmNleftAttachment, XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    for (int i = 0; i < 3; ++i) {
        XmString s = XmStringCreateLocalized(const_cast<char *>(kLabels[i]));
        XtVaCreateManagedWidget("label", xmLabelWidgetClass, rc, XmNlabelString, s, nullptr);
        XmStringFree(s);
        dd.fields[i] = XtVaCreateManagedWidget("depth", xmTextFieldWidgetClass, rc, XmNcolumns, 6, nullptr);
    }
    XmString oks = XmStringCreateLocalized(const_cast<char *>("OK")), cs = XmStringCreateLocalized(const_cast<char *>("Cancel"));
    Widget ok = XtVaCreateManagedWidget("ok", xmPushButtonWidgetClass, dd.form, XmNlabelString, oks, XmNtopAttachment,
                                        XmATTACH_WIDGET, XmNtopWidget, rc, XmNleftAttachment, XmATTACH_FORM,
                                        XmNbottomAttachment, XmATTACH_FORM, XmNleftOffset, 8, XmNtopOffset, 8,
                                        XmNbottomOffset, 8, nullptr);
    Widget cancel = XtVaCreateManagedWidget("cancel", xmPushButtonWidgetClass, dd.form, XmNlabelString, cs,
                                            XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, rc, XmNrightAttachment,
                                            XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNrightOffset, 8,
                                            XmNtopOffset, 8, XmNbottomOffset, 8, nullptr);
    XmStringFree(oks);
    XmStringFree(cs);
    XtAddCallback(ok, XmNactivateCallback, ok_cb, nullptr);
    XtAddCallback(cancel, XmNactivateCallback, cancel_cb, nullptr);
}

}  // namespace

void ShowChartDepthDialog(void (*changed)())
{
    if (!dd.form) make();
    dd.changed = changed;
    for (int i = 0; i < 3; ++i)
        XmTextFieldSetString(dd.fields[i], const_cast<char *>(std::to_string(ReadSettingInt(*kKeys[i], app.profile_path.c_str())).c_str()));
    XtManageChild(dd.form);
}
