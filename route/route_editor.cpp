// The route editor: the current route as an Xbae matrix. The matrix holds no cell text: the
// draw-cell callback asks the route for every text and the write-cell callback puts each
// committed edit straight into its waypoint.
#include "geo/readout_datum.h"
#include "route/routes.h"

#include "gps/gps_protocol.h"
#include "mapview/mapview.h"
#include "profile/settings.h"
#include "route/nav_figures.h"
#include "route/route_cells.h"
#include "route/route_model.h"
#include "shell/app_state.h"
#include "shell/bell.h"
#include "shell/colours.h"
#include "shell/help_link.h"
#include "shell/messages.h"
#include "shell/mode.h"

#include <Xbae/Matrix.h>
#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/PushB.h>

#include <algorithm>
#include <vector>

namespace {

struct RouteEditor {
    Widget shell = nullptr;
    Widget board = nullptr;
    Widget matrix = nullptr;
    Widget ok = nullptr, cancel = nullptr, help = nullptr;
    Pixel backgrounds[kRouteColumns] = {};
};
RouteEditor editor;

RouteCellBuffer scratch;

RouteCellContext cell_context()
{
    RouteCellContext ctx;
    ctx.coord_format = app.coord_format;
    ctx.units = app.units;
    ctx.grid = ReadoutGrid();
    ctx.fix_usable = FixUsable(gps_fix);
    ctx.fix_lat = gps_fix.lat;
    ctx.fix_lon = gps_fix.lon;
    const char *ini = app.profile_path.c_str();
    ctx.default_alarm_m = proximity_metres(ReadSettingInt(settings::kProximity, ini),
                                           ReadSettingInt(settings::kProximityUnits, ini))
                              .value_or(150.0);
    return ctx;
}

void draw_cell_cb(Widget, XtPointer, XtPointer call)
{
    auto *cb = static_cast<XbaeMatrixDrawCellCallbackStruct *>(call);
    const MapObject *route = route_state.current;
    if (!route) return;
    const char *text = route_cell_text(*route, cb->row, cb->column, cell_context(), scratch);
    if (!text) return;   // filler rows stay empty
    cb->type = XbaeString;
    cb->string = const_cast<char *>(text);
}

void write_cell_cb(Widget w, XtPointer, XtPointer call)
{
    auto *cb = static_cast<XbaeMatrixWriteCellCallbackStruct *>(call);
    MapObject *route = route_state.current;
    if (!route || !cb->string) return;
    const char *refusal = nullptr;
    const RouteEdit edit =
        route_cell_commit(*route, cb->row, cb->column, cb->string, app.coord_format, &refusal,
                          cell_context().default_alarm_m);
    if (edit == RouteEdit::Refused) {
        XbaeMatrixCancelEdit(w, True);
        error(refusal, 0);
        return;
    }
    if (edit != RouteEdit::Changed) return;
    if (editor.shell) XbaeMatrixRefreshCell(w, cb->row, cb->column);
    XbaeMatrixCancelEdit(w, True);
    XbaeMatrixRefresh(w);   // neighbouring rows' distances and bearings follow
    MapViewRefresh(0);
}

// A text the waypoint cannot take stays in its cell, being edited, for the user to correct.
void leave_cell_cb(Widget, XtPointer, XtPointer call)
{
    auto *cb = static_cast<XbaeMatrixLeaveCellCallbackStruct *>(call);
    const MapObject *route = route_state.current;
    if (!route || !cb->value) return;
    if (const char *why = route_cell_refusal(*route, cb->row, cb->column, cb->value, app.coord_format)) {
        cb->doit = False;
        error(why, 0);
    }
}

void enter_cell_cb(Widget, XtPointer, XtPointer call)
{
    auto *cb = static_cast<XbaeMatrixEnterCellCallbackStruct *>(call);
    const MapObject *route = route_state.current;
    if (!route || !route_cell_editable(*route, cb->row, cb->column)) cb->doit = False;
}

void traverse_cell_cb(Widget, XtPointer, XtPointer call)
{
    auto *cb = static_cast<XbaeMatrixTraverseCellCallbackStruct *>(call);
    const MapObject *route = route_state.current;
    if (!route) return;
    route_cell_traverse(*route, &cb->next_row, &cb->next_column);
}

void popdown_cb(Widget, XtPointer, XtPointer) { route_editor_popdown(); }
// OK stores the cell being edited first; a refused text keeps the editor open.
void ok_cb(Widget, XtPointer, XtPointer)
{
    if (XbaeMatrixCommitEdit(editor.matrix, False)) route_editor_popdown();
}
void cancel_cb(Widget, XtPointer, XtPointer)
{
    XbaeMatrixCancelEdit(editor.matrix, False);
    route_editor_popdown();
}
void help_cb(Widget, XtPointer, XtPointer) { show_help("routeedit.html"); }

// The rows again after a waypoint was added, removed or the order turned, and the route on
// the map with them.
void show_rows()
{
    int rows = 0;
    XtVaGetValues(editor.matrix, XmNrows, &rows, nullptr);
    if (rows > 0) XbaeMatrixDeleteRows(editor.matrix, 0, rows);
    XbaeMatrixAddRows(editor.matrix, 0, nullptr, nullptr, nullptr, std::max(route_count(route_state.current), 8));
    XbaeMatrixSetColumnBackgrounds(editor.matrix, 0, editor.backgrounds, kRouteColumns);
    XbaeMatrixRefresh(editor.matrix);
    MapViewRefresh(0);
}

// The row of the cell being edited (the first one when none is).
int current_row()
{
    int row = -1, column = -1;
    XbaeMatrixGetCurrentCell(editor.matrix, &row, &column);
    return row;
}

void row_command(bool (*command)(MapObject &, int), bool past_end_appends)
{
    MapObject *route = route_state.current;
    if (!route) return;
    // What is being typed is stored first, or the command waits for it to be corrected.
    if (!XbaeMatrixCommitEdit(editor.matrix, False)) return;
    int row = current_row();
    if (row < 0 || row >= route->count()) row = past_end_appends ? route->count() : -1;
    if (row < 0 || !command(*route, row)) {
        Bell();
        return;
    }
    show_rows();
}
void insert_cb(Widget, XtPointer, XtPointer) { row_command(route_insert_waypoint, true); }
void delete_cb(Widget, XtPointer, XtPointer) { row_command(route_delete_waypoint, false); }
void reverse_cb(Widget, XtPointer, XtPointer)
{
    MapObject *route = route_state.current;
    if (!route || !XbaeMatrixCommitEdit(editor.matrix, False)) return;
    if (!route_reverse(*route)) {
        Bell();
        return;
    }
    show_rows();
}

Widget button(const char *name, int x, XtCallbackProc cb)
{
    Widget b = XtVaCreateManagedWidget(name, xmPushButtonWidgetClass, editor.board, XmNx, x,
                                       XmNy, 246, XmNwidth, 60, XmNrecomputeSize, False, nullptr);
    XtAddCallback(b, XmNactivateCallback, cb, nullptr);
    return b;
}

struct ExtraButton {
    const char *name, *label;
    void (*activate)();
};
std::vector<ExtraButton> &extra_buttons()
{
    static std::vector<ExtraButton> buttons;
    return buttons;
}

void extra_cb(Widget, XtPointer client, XtPointer)
{
    static_cast<const ExtraButton *>(client)->activate();
}

void build()
{
    Widget top = app.toplevel;
    for (int c = 0; c < kRouteColumns; ++c) editor.backgrounds[c] = LookupColorPixel(top, "Grey");
    for (int c : {1, 2, 3, 10}) editor.backgrounds[c] = LookupColorPixel(top, "White");
    for (int c : {9, 11}) editor.backgrounds[c] = LookupColorPixel(top, "Red");
    const Pixel black = LookupColorPixel(top, "Black");

    editor.shell = XtVaCreatePopupShell("routedialog", xmDialogShellWidgetClass, top, XmNtitle,
                                        "Route Editor", XmNdeleteResponse, XmUNMAP, nullptr);
    editor.board = XtVaCreateWidget("dialog", xmBulletinBoardWidgetClass, editor.shell,
                                    XmNforeground, black, XmNautoUnmanage, False,
                                    XmNnoResize, False, nullptr);
    XtAddCallback(editor.board, XmNunmapCallback, popdown_cb, nullptr);
    editor.matrix = XtVaCreateManagedWidget("mw", xbaeMatrixWidgetClass, editor.board, XmNx, 10,
                                            XmNy, 10, nullptr);
    XtAddCallback(editor.matrix, XmNdrawCellCallback, draw_cell_cb, nullptr);
    XtAddCallback(editor.matrix, XmNwriteCellCallback, write_cell_cb, nullptr);
    XtAddCallback(editor.matrix, XmNenterCellCallback, enter_cell_cb, nullptr);
    XtAddCallback(editor.matrix, XmNleaveCellCallback, leave_cell_cb, nullptr);
    XtAddCallback(editor.matrix, XmNtraverseCellCallback, traverse_cell_cb, nullptr);
    editor.ok = button("OK", 40, ok_cb);
    editor.cancel = button("Cancel", 140, cancel_cb);
    editor.help = button("Help", 240, help_cb);
    button("Insert", 340, insert_cb);
    button("Delete", 410, delete_cb);
    button("Reverse", 480, reverse_cb);
    int x = 580;
    for (const ExtraButton &b : extra_buttons()) {
        XmString label = XmStringCreateLocalized(const_cast<char *>(b.label));
        Widget w = XtVaCreateManagedWidget(b.name, xmPushButtonWidgetClass, editor.board, XmNx, x,
                                           XmNy, 246, XmNlabelString, label, nullptr);
        XmStringFree(label);
        XtAddCallback(w, XmNactivateCallback, extra_cb, const_cast<ExtraButton *>(&b));
        x += 110;
    }
}

}  // namespace

void RouteEditorAddButton(const char *name, const char *label, void (*activate)())
{
    extra_buttons().push_back({name, label, activate});
}

void route_editor_open()
{
    if (ModeActive(MODE_ROUTE)) route_toggle_creation();
    if (!route_state.current) {
        Bell();
        return;
    }
    if (!editor.shell) build();
    // The matrix redraws on every row change, which it can only do once it has a window.
    XtManageChild(editor.board);
    if (!XtIsRealized(editor.shell)) XtRealizeWidget(editor.shell);
    int rows = 0;
    XtVaGetValues(editor.matrix, XmNrows, &rows, nullptr);
    if (rows > 0) XbaeMatrixDeleteRows(editor.matrix, 0, rows);
    XbaeMatrixAddRows(editor.matrix, 0, nullptr, nullptr, nullptr,
                      std::max(route_count(route_state.current), 8));
    XbaeMatrixSetColumnBackgrounds(editor.matrix, 0, editor.backgrounds, kRouteColumns);
    XtPopup(editor.shell, XtGrabNone);
}

void route_editor_refresh()
{
    if (editor.matrix) XbaeMatrixRefresh(editor.matrix);
}

void route_editor_popdown()
{
    if (editor.shell) XtPopdown(editor.shell);
}
