#include "objects/stamps.h"

#include "shell/app_state.h"
#include "shell/bell.h"
#include "mapview/mapview.h"
#include "objects/object_list.h"
#include "objects/objects_view.h"
#include "mapview/georef_view.h"
#include "resources/builtin_images.h"

#include <Xm/ArrowB.h>
#include <Xm/BulletinB.h>
#include <Xm/DialogS.h>
#include <Xm/DrawnB.h>

StampPalette stamp_palette;

namespace {

constexpr int kButtons = 12;
constexpr int kStamps = 16;
constexpr int kButtonSize = 36;

struct PaletteWidgets {
    Widget shell = nullptr;
    Widget board = nullptr;
    Widget pict[kButtons] = {};
};
PaletteWidgets widgets;

// A drawn button does not always repaint itself after a change of its resources: the
// window is cleared with exposures so the new picture and shadow show at once.
void repaint(Widget w)
{
    if (XtIsRealized(w)) XClearArea(XtDisplay(w), XtWindow(w), 0, 0, 0, 0, True);
}

void set_shadow(Widget w, bool sunken)
{
    XtVaSetValues(w, XmNshadowType, sunken ? XmSHADOW_IN : XmSHADOW_OUT, nullptr);
    repaint(w);
}

void refresh_buttons()
{
    for (int i = 0; i < kButtons; ++i) {
        const int s = i + stamp_palette.offset;
        Widget b = widgets.pict[i];
        if (s < kStamps) {
            XtVaSetValues(b, XmNlabelType, XmPIXMAP, XmNlabelPixmap, images.object[s], XmNwidth,
                          kButtonSize, XmNheight, kButtonSize, XmNshadowType,
                          s == stamp_palette.selected ? XmSHADOW_IN : XmSHADOW_OUT, nullptr);
            XtManageChild(b);
            repaint(b);
        } else {
            XtUnmanageChild(b);
        }
    }
}

void close_palette()
{
    if (widgets.board && XtIsManaged(widgets.board)) XtUnmanageChild(widgets.board);
    XFlush(XtDisplay(app.toplevel));
    stamp_palette.shown = false;
    stamp_palette.selected = -1;
}

void unmap_cb(Widget, XtPointer, XtPointer) { close_palette(); }

void select_cb(Widget w, XtPointer, XtPointer)
{
    XtPointer data = nullptr;
    XtVaGetValues(w, XmNuserData, &data, nullptr);
    const int previous = stamp_palette.selected;
    stamp_palette.selected = static_cast<int>(reinterpret_cast<intptr_t>(data)) + stamp_palette.offset;
    const int on_page = previous - stamp_palette.offset;
    if (previous >= 0 && on_page >= 0 && on_page < kButtons) set_shadow(widgets.pict[on_page], false);
    set_shadow(w, true);
}

void left_cb(Widget, XtPointer, XtPointer)
{
    stamp_palette.offset = stamp_palette.offset >= 3 ? stamp_palette.offset - 3 : 0;
    refresh_buttons();
}

void right_cb(Widget, XtPointer, XtPointer)
{
    if (stamp_palette.offset + 3 < 8) stamp_palette.offset += 3;
    refresh_buttons();
}

Widget arrow(const char *name, unsigned char direction, int x)
{
    Widget a = XtVaCreateManagedWidget(name, xmArrowButtonWidgetClass, widgets.board,
                                       XmNarrowDirection, direction, XmNx, x, XmNy, 0, XmNwidth, 16,
                                       XmNheight, 16, XmNtraversalOn, False, nullptr);
    return a;
}

void build_palette()
{
    widgets.shell = XtVaCreatePopupShell("stamps", xmDialogShellWidgetClass, app.toplevel,
                                         XmNtitle, "stamps", nullptr);
    widgets.board = XtVaCreateWidget("bul", xmBulletinBoardWidgetClass, widgets.shell, XmNwidth, 144,
                                     XmNheight, 126, XmNmarginWidth, 0, XmNmarginHeight, 0,
                                     XmNresizePolicy, XmRESIZE_NONE, XmNnoResize, True,
                                     XmNautoUnmanage, False, nullptr);
    XtAddCallback(widgets.board, XmNunmapCallback, unmap_cb, nullptr);
    XtAddCallback(arrow("abl", XmARROW_LEFT, 0), XmNactivateCallback, left_cb, nullptr);
    XtAddCallback(arrow("abr", XmARROW_RIGHT, 128), XmNactivateCallback, right_cb, nullptr);
    for (int i = 0; i < kButtons; ++i) {
        widgets.pict[i] = XtVaCreateWidget(
            "pict", xmDrawnButtonWidgetClass, widgets.board, XmNx, (i / 3) * kButtonSize, XmNy,
            (i % 3) * kButtonSize + 18, XmNwidth, kButtonSize, XmNheight, kButtonSize,
            XmNrecomputeSize, False, XmNpushButtonEnabled, False, XmNuserData,
            reinterpret_cast<XtPointer>(static_cast<intptr_t>(i)), nullptr);
        XtAddCallback(widgets.pict[i], XmNactivateCallback, select_cb, nullptr);
    }
}

}  // namespace

void StampPaletteToggle()
{
    if (!widgets.shell) build_palette();
    if (stamp_palette.shown) {
        close_palette();
        return;
    }
    stamp_palette.shown = true;
    XtManageChild(widgets.board);
    refresh_buttons();
}

bool stamp_place(int x, int y)
{
    if (stamp_palette.selected < 0) return false;
    // Without geo-referencing the pixel has no position to keep: nothing is placed.
    if (!map_calibrated()) {
        Bell();
        return true;
    }
    MapObject *o = object_append(OBJ_STAMP, OBJ_NEW);
    screen_to_latlon(x, y, &o->latitude, &o->longitude);
    o->stamp_index = stamp_palette.selected;
    int16_t vx = 0, vy = 0;
    latlon_to_screen(o->latitude, o->longitude, &vx, &vy);
    DrawSymbol(o->stamp_index, vx, vy);
    objects_changed();
    return true;
}
