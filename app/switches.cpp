#include "app/switches.h"

#include "mapview/map_driver.h"
#include "mapview/map_types.h"
#include "shell/app_state.h"
#include "profile/profile.h"
#include "shell/profile_save.h"

#include <Xm/Form.h>

namespace {

void write_switch(const char *key, Boolean on)
{
    PROFILE_WriteString("General", key, PROFILE_BoolText[on ? 1 : 0], app.profile_path.c_str());
    SaveProfile();
}

}  // namespace

void LayoutToolbar()
{
    if (!app.toolbar || !app.draw_w)
        return;
    if (app.res.toolbar) {
        XtManageChild(app.toolbar);
        XtVaSetValues(app.draw_w, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, app.toolbar,
                      nullptr);
    } else {
        XtVaSetValues(app.draw_w, XmNtopAttachment, XmATTACH_FORM, nullptr);
        XtUnmanageChild(app.toolbar);
    }
}

void LayoutStatusbar()
{
    if (!app.statusbar || !app.draw_w)
        return;
    if (app.res.statusbar) {
        XtManageChild(app.statusbar);
        XtVaSetValues(app.draw_w, XmNbottomAttachment, XmATTACH_WIDGET, XmNbottomWidget,
                      app.statusbar, nullptr);
    } else {
        XtVaSetValues(app.draw_w, XmNbottomAttachment, XmATTACH_FORM, nullptr);
        XtUnmanageChild(app.statusbar);
    }
}

void ToolbarSwitch(Boolean on)
{
    app.res.toolbar = on;
    LayoutToolbar();
    write_switch("toolbar", on);
}

void StatusbarSwitch(Boolean on)
{
    app.res.statusbar = on;
    LayoutStatusbar();
    write_switch("statusbar", on);
}

void ToolHelpSwitch(Boolean on)
{
    app.res.toohelp = on;
    write_switch("toolhelp", on);
}

void GridSwitch(Boolean on)
{
    app.res.grids = on;
    write_switch("grid", on);
    // The grid is part of the vector map's drawing: shown or hidden at once, not at the next pan.
    if (app.map_type == MAP_VECTOR && CurrentMapDriver().draw) CurrentMapDriver().draw(0);
}

void MenubarSwitch(Boolean on)
{
    app.res.menubar = on;
    LayoutToolbar();
}
