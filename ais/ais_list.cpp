// The AIS target list (View, AIS Targets...): one line per target with its range, bearing,
// speed, course, CPA and TCPA from the own ship, sorted by the column chosen, refreshed each
// heartbeat while it is open. Selecting a line, or clicking a target on the map, shows all
// the target is known by.
#include "ais/ais_view.h"

#include "shell/app_state.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/Label.h>
#include <Xm/List.h>
#include <Xm/MessageB.h>
#include <Xm/Protocols.h>
#include <Xm/PushB.h>
#include <Xm/RowColumn.h>
#include <Xm/ToggleB.h>

#include <string>
#include <vector>

namespace {

struct ListWindow {
    Widget shell = nullptr, list = nullptr, heading = nullptr, details = nullptr;
    bool shown = false;
    AisSortKey sort = AisSortKey::mmsi;
    std::vector<std::uint32_t> order;   // the MMSI of each line
    std::vector<std::string> lines;     // the lines shown, to change only what changed
} w;

const struct {
    const char *label;
    AisSortKey key;
} kSorts[] = {{"MMSI", AisSortKey::mmsi}, {"Name", AisSortKey::name}, {"Range", AisSortKey::range},
              {"Bearing", AisSortKey::bearing}, {"Speed", AisSortKey::speed}, {"Course", AisSortKey::course},
              {"CPA", AisSortKey::cpa}, {"TCPA", AisSortKey::tcpa}};

XmString text(const std::string &s) { return XmStringCreateLocalized(const_cast<char *>(s.c_str())); }

void close_cb(Widget, XtPointer, XtPointer)
{
    w.shown = false;
    XtPopdown(w.shell);
}

void sort_cb(Widget, XtPointer client, XtPointer call)
{
    if (!static_cast<XmToggleButtonCallbackStruct *>(call)->set)
        return;
    w.sort = kSorts[reinterpret_cast<intptr_t>(client)].key;
    AisUpdateList();
}

void select_cb(Widget, XtPointer, XtPointer call)
{
    const int pos = static_cast<XmListCallbackStruct *>(call)->item_position;
    if (pos >= 1 && static_cast<std::size_t>(pos) <= w.order.size())
        AisShowTarget(w.order[pos - 1]);
}

void build()
{
    w.shell = XtVaCreatePopupShell("aistargets", xmDialogShellWidgetClass, app.toplevel, XmNtitle,
                                   "AIS Targets", XmNdeleteResponse, XmDO_NOTHING, nullptr);
    Atom del = XmInternAtom(XtDisplay(w.shell), const_cast<char *>("WM_DELETE_WINDOW"), False);
    XmAddWMProtocolCallback(w.shell, del, close_cb, nullptr);
    Widget form = XtVaCreateWidget("aisform", xmFormWidgetClass, w.shell, XmNwidth, 640, XmNheight, 320, nullptr);
    XmFontList fonts = app.small_font ? XmFontListCreate(app.small_font, const_cast<char *>(XmSTRING_DEFAULT_CHARSET)) : nullptr;

    Widget sorts = XtVaCreateManagedWidget("sortby", xmRowColumnWidgetClass, form, XmNorientation, XmHORIZONTAL,
                                           XmNradioBehavior, True, XmNpacking, XmPACK_TIGHT,
                                           XmNtopAttachment, XmATTACH_FORM, XmNleftAttachment, XmATTACH_FORM, nullptr);
    XtVaCreateManagedWidget("Sort by:", xmLabelWidgetClass, sorts, nullptr);
    for (std::size_t i = 0; i < sizeof kSorts / sizeof kSorts[0]; ++i) {
        Widget t = XtVaCreateManagedWidget(kSorts[i].label, xmToggleButtonWidgetClass, sorts, XmNset, i == 0,
                                           XmNindicatorType, XmONE_OF_MANY, nullptr);
        XtAddCallback(t, XmNvalueChangedCallback, sort_cb, reinterpret_cast<XtPointer>(static_cast<intptr_t>(i)));
    }
    Widget close = XtVaCreateManagedWidget("Close", xmPushButtonWidgetClass, form, XmNbottomAttachment, XmATTACH_FORM,
                                           XmNrightAttachment, XmATTACH_FORM, nullptr);
    XtAddCallback(close, XmNactivateCallback, close_cb, nullptr);
    XmString h = text(AisRowHeading());
    w.heading = XtVaCreateManagedWidget("heading", xmLabelWidgetClass, form, XmNlabelString, h, XmNalignment,
                                        XmALIGNMENT_BEGINNING, XmNtopAttachment, XmATTACH_WIDGET, XmNtopWidget, sorts,
                                        XmNleftAttachment, XmATTACH_FORM, XmNleftOffset, 4, nullptr);
    XmStringFree(h);
    Arg args[12];
    int n = 0;
    XtSetArg(args[n], XmNselectionPolicy, XmBROWSE_SELECT); ++n;
    XtSetArg(args[n], XmNscrollBarDisplayPolicy, XmSTATIC); ++n;
    XtSetArg(args[n], XmNtopAttachment, XmATTACH_WIDGET); ++n;
    XtSetArg(args[n], XmNtopWidget, w.heading); ++n;
    XtSetArg(args[n], XmNleftAttachment, XmATTACH_FORM); ++n;
    XtSetArg(args[n], XmNrightAttachment, XmATTACH_FORM); ++n;
    XtSetArg(args[n], XmNbottomAttachment, XmATTACH_WIDGET); ++n;
    XtSetArg(args[n], XmNbottomWidget, close); ++n;
    w.list = XmCreateScrolledList(form, const_cast<char *>("targets"), args, n);
    if (fonts) {
        XtVaSetValues(w.list, XmNfontList, fonts, nullptr);
        XtVaSetValues(w.heading, XmNfontList, fonts, nullptr);
    }
    XtAddCallback(w.list, XmNbrowseSelectionCallback, select_cb, nullptr);
    XtAddCallback(w.list, XmNdefaultActionCallback, select_cb, nullptr);
    XtManageChild(w.list);
    XtManageChild(form);
}

void details_ok(Widget, XtPointer, XtPointer) {}

}  // namespace

void AisShowList()
{
    if (!w.shell)
        build();
    w.shown = true;
    w.lines.clear();
    XtPopup(w.shell, XtGrabNone);
    AisUpdateList();
}

void AisUpdateList()
{
    if (!w.shown)
        return;
    std::vector<AisDisplayRow> rows = ais_view().rows;
    AisSortRows(rows, w.sort);
    std::vector<std::string> lines;
    lines.reserve(rows.size());
    w.order.clear();
    for (const AisDisplayRow &r : rows) {
        lines.push_back(AisFormatRow(r));
        w.order.push_back(r.mmsi);
    }
    if (lines == w.lines)
        return;
    // Only the lines that changed are replaced; the rest of the list stays as it is.
    const int old_count = static_cast<int>(w.lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i < w.lines.size() && w.lines[i] == lines[i])
            continue;
        XmString s = text(lines[i]);
        if (static_cast<int>(i) < old_count)
            XmListReplaceItemsPos(w.list, &s, 1, static_cast<int>(i) + 1);
        else
            XmListAddItemUnselected(w.list, s, 0);
        XmStringFree(s);
    }
    if (old_count > static_cast<int>(lines.size()))
        XmListDeleteItemsPos(w.list, old_count - static_cast<int>(lines.size()), static_cast<int>(lines.size()) + 1);
    w.lines = std::move(lines);
}

void AisShowTarget(std::uint32_t mmsi)
{
    const AisTarget *t = ais_view().client.targets.find(mmsi);
    if (!t)
        return;
    ais_view().selected = mmsi;
    if (!w.details) {
        Arg a[2];
        XtSetArg(a[0], XmNtitle, "AIS Target");
        w.details = XmCreateInformationDialog(app.toplevel, const_cast<char *>("aistarget"), a, 1);
        XtUnmanageChild(XmMessageBoxGetChild(w.details, XmDIALOG_CANCEL_BUTTON));
        XtUnmanageChild(XmMessageBoxGetChild(w.details, XmDIALOG_HELP_BUTTON));
        XtAddCallback(w.details, XmNokCallback, details_ok, nullptr);
    }
    std::string d = AisDescribe(*t, AisRow(mmsi), AisNow());
    if (!d.empty() && d.back() == '\n')
        d.pop_back();
    XmString s = text(d);
    XtVaSetValues(w.details, XmNmessageString, s, nullptr);
    XmStringFree(s);
    XtManageChild(w.details);
}
