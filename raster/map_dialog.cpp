// "Select a Map": the map database as a tree of outline and handle widgets. Chart sets are
// closed folders of their panels; a click selects a map, a double click opens it, as does OK.
//
// Only a page of the tree is built at a time: a library of any size opens at once, and the
// toolkit's limits (16-bit window coordinates, its keyboard traversal of at most 65535
// widgets) are never reached. A page holds whole top-level nodes up to kPageRows rows (a
// chart set counts with its panels); "Previous maps..." and "More maps..." rows turn to the
// neighbouring pages.
#include "raster/map_dialog.h"

#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/help_link.h"
#include "shell/messages.h"
#include "mapview/map_open.h"
#include "shell/commands.h"
#include "shell/lifecycle.h"
#include "raster/action_area.h"
#include "mapview/georef_view.h"
#include "mapview/map_catalogue.h"
#include "resources/builtin_images.h"
#include "widgets/outline.h"

#include <Xm/DialogS.h>
#include <Xm/Form.h>
#include <Xm/PanedW.h>
#include <Xm/PushB.h>
#include <Xm/ScrollBar.h>
#include <Xm/ScrolledW.h>
#include <Xm/Xm.h>

#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kPageRows = 500;

struct MapDialog {
    std::optional<MapDatabase> db;       // read afresh at each opening; the tree points into it
    Widget shell = nullptr;
    Widget selected = nullptr;           // text button of the selected leaf
    const MapDbEntry *selected_entry = nullptr;
    Widget maps = nullptr;               // the "Maps" folder's outline, holding the page
    Widget scroller = nullptr;
    std::vector<MapTreeNode> tree;       // the whole database's top-level nodes
    std::vector<std::size_t> page_starts;   // first node of each page
    std::vector<std::string> labels;        // the text of each database entry's row
    std::size_t page = 0;
} dialog;

const char kTraversal[] =
    "<Key>osfDown: ManagerGadgetTraverseRight()\n"
    "<Key>osfUp: ManagerGadgetTraverseLeft()\n"
    "<Key>osfEndLine: ManagerGadgetTraverseHome() ManagerGadgetTraverseLeft()\n"
    "<Key>Down: ManagerGadgetTraverseRight()\n"
    "<Key>Up: ManagerGadgetTraverseLeft()\n"
    "<Key>End: ManagerGadgetTraverseHome() ManagerGadgetTraverseLeft()";

XtTranslations traversal()
{
    static XtTranslations parsed = XtParseTranslationTable(kTraversal);
    return parsed;
}

// Every row is a tab group of its own, so the focused name button moves to the next or the
// previous row's name: the managers' bindings never see a key while a button has the focus.
// Return chooses the focused row and opens it, as a double click does; Escape is Cancel.
const char kRowKeys[] =
    "<Key>osfDown: PrimitiveNextTabGroup()\n"
    "<Key>osfUp: PrimitivePrevTabGroup()\n"
    "<Key>Return: ArmAndActivate() map_dialog_ok()\n"
    "<Key>KP_Enter: ArmAndActivate() map_dialog_ok()\n"
    "<Key>osfCancel: map_dialog_cancel()\n"
    "<Key>Escape: map_dialog_cancel()";

void ok_cb(Widget, XtPointer, XtPointer);
void cancel_cb(Widget, XtPointer, XtPointer);

void ok_action(Widget w, XEvent *, String *, Cardinal *) { ok_cb(w, nullptr, nullptr); }
void cancel_action(Widget w, XEvent *, String *, Cardinal *) { cancel_cb(w, nullptr, nullptr); }

XtTranslations row_keys()
{
    static XtTranslations parsed = [] {
        static XtActionsRec actions[] = {{const_cast<char *>("map_dialog_ok"), ok_action},
                                         {const_cast<char *>("map_dialog_cancel"), cancel_action}};
        XtAppAddActions(app.app_context, actions, XtNumber(actions));
        return XtParseTranslationTable(kRowKeys);
    }();
    return parsed;
}

// The message and, on its second line, the system's reason when a system call failed.
std::string with_reason(const MapMessage &m)
{
    return m.system_error.empty() ? m.text : m.text + "\n" + m.system_error;
}

void show_messages(const std::vector<MapMessage> &messages)
{
    for (const MapMessage &m : messages) {
        if (m.kind == MapMessage::InternalError)
            internal_error(m.text.c_str());
        else
            error(with_reason(m).c_str(), 0);
    }
}

// Swaps a button's foreground and background: the selection mark of a leaf.
void swap_colours(Widget b)
{
    Pixel fg = 0, bg = 0;
    XtVaGetValues(b, XmNforeground, &fg, XmNbackground, &bg, nullptr);
    XtVaSetValues(b, XmNforeground, bg, XmNbackground, fg, nullptr);
}

void select_leaf(Widget button, const MapDbEntry *entry)
{
    if (dialog.selected == button) return;
    if (dialog.selected) swap_colours(dialog.selected);
    swap_colours(button);
    dialog.selected = button;
    dialog.selected_entry = entry;
}

void destroy_dialog()
{
    if (dialog.shell) XtDestroyWidget(dialog.shell);
}

void ok_cb(Widget, XtPointer, XtPointer)
{
    if (!dialog.selected_entry) {
        Bell();
        return;
    }
    Result<MapChoice> choice = choose_map_entry(app.mapdir, *dialog.selected_entry);
    if (!choice) {
        if (!choice.failure().message.empty()) error(choice.failure().message.c_str(), 0);
        Bell();
        return;
    }
    // The shown map keeps its calibration until the chosen one opens (which may refuse).
    app.map_type = choice->type;
    app.current_map = choice->file;
    destroy_dialog();
    StartReloadTimer();
}

void cancel_cb(Widget, XtPointer, XtPointer) { destroy_dialog(); }
void help_cb(Widget, XtPointer, XtPointer) { show_help("maps.html"); }

void destroyed_cb(Widget, XtPointer, XtPointer)
{
    dialog = MapDialog{};
}

bool double_click(XtPointer call)
{
    auto *cb = static_cast<XmPushButtonCallbackStruct *>(call);
    return cb && cb->click_count >= 2;
}

void leaf_cb(Widget w, XtPointer client, XtPointer call)
{
    select_leaf(w, static_cast<const MapDbEntry *>(client));
    if (double_click(call)) ok_cb(w, nullptr, nullptr);
}

// A folder node's buttons know the node's handle: a double click shows or hides its outline.
// The toolkit keeps counting clicks that follow quickly, so every second click of a run
// toggles: a triple click opens or closes once, not twice.
void folder_cb(Widget w, XtPointer client, XtPointer call)
{
    auto *cb = static_cast<XmPushButtonCallbackStruct *>(call);
    if (!cb || cb->click_count < 2 || cb->click_count % 2) return;
    Widget handle = static_cast<Widget>(client);
    Widget sub = nullptr;
    XtVaGetValues(handle, XmNsubWidget, &sub, nullptr);
    if (!sub) return;
    bool open = !XtIsManaged(sub);
    if (open) XtManageChild(sub);
    else XtUnmanageChild(sub);
    Widget icon = XtNameToWidget(handle, "label");
    Pixmap pm = open ? images.dir_opened : images.dir_closed;
    if (icon && pm != None) XtVaSetValues(icon, XmNlabelPixmap, pm, nullptr);
    (void)w;
}

Widget icon_button(Widget parent, Pixmap pm)
{
    // The keyboard focus goes to the row's name, not its icon.
    Widget b = XtVaCreateManagedWidget("label", xmPushButtonWidgetClass, parent, XmNshadowThickness,
                                       0, XmNmultiClick, XmMULTICLICK_KEEP, XmNmarginWidth, 0,
                                       XmNmarginHeight, 0, XmNtraversalOn, False, nullptr);
    if (pm != None) XtVaSetValues(b, XmNlabelType, XmPIXMAP, XmNlabelPixmap, pm, nullptr);
    return b;
}

Widget text_button(Widget parent, const std::string &text)
{
    XmString s = XmStringCreateLocalized(const_cast<char *>(text.c_str()));
    // The keyboard focus shows as a thin frame round the focused name.
    Widget b = XtVaCreateManagedWidget("button", xmPushButtonWidgetClass, parent, XmNlabelString, s,
                                       XmNshadowThickness, 0, XmNmultiClick, XmMULTICLICK_KEEP,
                                       XmNmarginHeight, 0, XmNhighlightThickness, 1, nullptr);
    XmStringFree(s);
    XtOverrideTranslations(b, row_keys());
    return b;
}

// A folder node in `outline`: its row and a nested outline for the children, shown or not.
Widget folder(Widget outline, const std::string &name, bool open)
{
    Widget handle = XtVaCreateWidget("root", xmHandleWidgetClass, outline, nullptr);
    XtOverrideTranslations(handle, traversal());
    Widget icon = icon_button(handle, open ? images.dir_opened : images.dir_closed);
    Widget text = text_button(handle, name);
    XtAddCallback(icon, XmNactivateCallback, folder_cb, handle);
    XtAddCallback(text, XmNactivateCallback, folder_cb, handle);
    Widget sub = XtVaCreateWidget("outline", xmOutlineWidgetClass, handle, XmNindentation, 20,
                                  nullptr);
    XtOverrideTranslations(sub, traversal());
    XtVaSetValues(handle, XmNsubWidget, sub, nullptr);
    if (open) XtManageChild(sub);
    XtManageChild(handle);
    return sub;
}

void leaf(Widget outline, const MapDbEntry *entry)
{
    Widget handle = XtVaCreateWidget("f", xmHandleWidgetClass, outline, nullptr);
    XtOverrideTranslations(handle, traversal());
    icon_button(handle, images.map_icon);
    const std::size_t at = dialog.db ? static_cast<std::size_t>(entry - dialog.db->entries.data()) : 0;
    Widget text = text_button(handle, at < dialog.labels.size() ? dialog.labels[at]
                                                                : entry->name.value_or(""));
    XtAddCallback(text, XmNactivateCallback, leaf_cb, const_cast<MapDbEntry *>(entry));
    XtManageChild(handle);
}

void page_cb(Widget, XtPointer client, XtPointer);

// A row that turns to another page.
void page_row(Widget outline, const char *text, std::size_t to)
{
    Widget handle = XtVaCreateWidget("page", xmHandleWidgetClass, outline, nullptr);
    XtOverrideTranslations(handle, traversal());
    icon_button(handle, images.dir_closed);
    Widget button = text_button(handle, text);
    XtAddCallback(button, XmNactivateCallback, page_cb, reinterpret_cast<XtPointer>(to));
    XtManageChild(handle);
}

// Splits the top-level nodes into pages of at most kPageRows rows (a node larger than that
// makes a page of its own).
std::vector<std::size_t> split_pages(const std::vector<MapTreeNode> &tree)
{
    std::vector<std::size_t> starts{0};
    std::size_t rows = 0;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const std::size_t node_rows = 1 + tree[i].members.size();
        if (rows > 0 && rows + node_rows > kPageRows) {
            starts.push_back(i);
            rows = 0;
        }
        rows += node_rows;
    }
    return starts;
}

// Builds page `page` in the "Maps" outline, replacing the one shown.
void build_page(std::size_t page)
{
    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(dialog.maps, XmNchildren, &children, XmNnumChildren, &count, nullptr);
    std::vector<Widget> old(children, children + count);
    for (Widget w : old) XtDestroyWidget(w);
    dialog.selected = nullptr;   // its button went with the page; the entry stays chosen
    dialog.page = page;
    const std::size_t first = dialog.page_starts[page];
    const std::size_t end = page + 1 < dialog.page_starts.size() ? dialog.page_starts[page + 1] : dialog.tree.size();
    // The turns sit at the top, where the dialog opens, and the next one also at the end.
    const bool more = page + 1 < dialog.page_starts.size();
    if (page > 0) page_row(dialog.maps, "Previous maps...", page - 1);
    if (more) page_row(dialog.maps, "More maps...", page + 1);
    for (std::size_t i = first; i < end; ++i) {
        const MapTreeNode &node = dialog.tree[i];
        if (node.is_group()) {
            Widget set = folder(dialog.maps, node.entry->name.value_or(""), false);
            for (const MapDbEntry *member : node.members) leaf(set, member);
        } else if (node.entry) {
            leaf(dialog.maps, node.entry);
        }
    }
    if (more) page_row(dialog.maps, "More maps...", page + 1);
}

void page_cb(Widget, XtPointer client, XtPointer)
{
    build_page(reinterpret_cast<std::size_t>(client));
    // The new page starts at the top of the scrolled area.
    Widget bar = nullptr;
    XtVaGetValues(dialog.scroller, XmNverticalScrollBar, &bar, nullptr);
    if (bar) {
        int minimum = 0;
        XtVaGetValues(bar, XmNminimum, &minimum, nullptr);
        XmScrollBarSetValues(bar, minimum, 0, 0, 0, True);
    }
}

}  // namespace

void show_map_dialog(Widget parent)
{
    if (dialog.shell) return;   // only one at a time
    Result<MapDatabase> read = read_map_db(app.mapdir);
    if (!read) fatal_error(read.failure().Text().c_str(), 0);
    dialog.db = std::move(read).value();

    Position x = 0, y = 0;
    XtVaGetValues(app.toplevel, XmNx, &x, XmNy, &y, nullptr);
    dialog.shell = XtVaCreatePopupShell(
        "mapdialog", xmDialogShellWidgetClass, parent, XmNtitle, "Select a Map", XmNwidth, 330,
        // It opens at 330 x 305 and can be made larger for long titles and many maps.
        XmNheight, 305, XmNminWidth, 330, XmNminHeight, 305,
        XmNx, x, XmNy, y, XmNdeleteResponse, XmDESTROY, nullptr);
    XtAddCallback(dialog.shell, XmNdestroyCallback, destroyed_cb, nullptr);

    // A dialog shell takes its child's size, so the fixed size goes on the pane too.
    Widget pane = XtVaCreateWidget("pane", xmPanedWindowWidgetClass, dialog.shell, XmNsashWidth, 1,
                                   XmNsashHeight, 1, XmNwidth, 330, XmNheight, 305, nullptr);
    Widget form = XtVaCreateWidget("mapbul", xmFormWidgetClass, pane, nullptr);
    Widget scroller = XtVaCreateManagedWidget(
        "scroller", xmScrolledWindowWidgetClass, form, XmNscrollingPolicy, XmAUTOMATIC,
        XmNtopAttachment, XmATTACH_FORM, XmNbottomAttachment, XmATTACH_FORM, XmNleftAttachment,
        XmATTACH_FORM, XmNrightAttachment, XmATTACH_FORM, nullptr);
    Widget top = XtVaCreateWidget("outline", xmOutlineWidgetClass, scroller, XmNindentation, 0,
                                  nullptr);
    XtOverrideTranslations(top, traversal());
    dialog.maps = folder(top, "Maps", true);
    dialog.scroller = scroller;
    dialog.tree.clear();
    dialog.labels.clear();
    dialog.tree = map_tree(dialog.db->entries);
    dialog.labels = map_entry_labels(dialog.db->entries);
    dialog.page_starts = split_pages(dialog.tree);
    build_page(0);
    XtManageChild(top);
    XtManageChild(form);

    static const ActionButton buttons[] = {
        {"OK", ok_cb, nullptr}, {"Cancel", cancel_cb, nullptr}, {"Help", help_cb, nullptr}};
    action_area(pane, buttons, 3);
    XtManageChild(pane);
    XtPopup(dialog.shell, XtGrabNone);
    // The pane's children asked for their own sizes on the way in; the dialog keeps its own.
    XtVaSetValues(dialog.shell, XmNwidth, 330, XmNheight, 305, nullptr);
    // What reading the database reported goes above the dialog: the message box is modal,
    // and under the dialog neither could be used.
    const std::vector<MapMessage> messages = dialog.db->messages;   // a copy: the box may outlive the dialog
    show_messages(messages);
}

namespace {
void open_map_cmd(Widget, XtPointer) { show_map_dialog(app.toplevel); }
}  // namespace

ZARN_REGISTRATION(map_dialog_registration) { RegisterCommand(CMD_OPEN_MAP, open_map_cmd); }
