#include "widgets/my_combo_box.h"

#include <Xm/ComboBox.h>
#include <Xm/List.h>

#include <map>

namespace {

struct Callback {
    MyComboBoxSelectProc proc;
    XtPointer data;
};
std::map<Widget, Callback> callbacks;

void selection_cb(Widget w, XtPointer, XtPointer call)
{
    auto *cbs = static_cast<XmComboBoxCallbackStruct *>(call);
    auto it = callbacks.find(w);
    if (it == callbacks.end() || !it->second.proc)
        return;
    // A drop-down list cannot take typed entries, so the position always names an entry.
    it->second.proc(w, cbs->item_position, it->second.data);
}

void destroyed_cb(Widget w, XtPointer, XtPointer)
{
    callbacks.erase(w);
}

}  // namespace

Widget MyComboBoxCreate(Widget parent, const char *name, Position x, Position y, Dimension width)
{
    Widget w = XtVaCreateManagedWidget(name, xmComboBoxWidgetClass, parent, XmNcomboBoxType,
                                       XmDROP_DOWN_LIST, XmNpositionMode, XmZERO_BASED, XmNx, x,
                                       XmNy, y, XmNwidth, width, XmNhighlightThickness, 0,
                                       XmNmarginHeight, 1, nullptr);
    XtAddCallback(w, XmNselectionCallback, selection_cb, nullptr);
    XtAddCallback(w, XmNdestroyCallback, destroyed_cb, nullptr);
    return w;
}

void MyComboBoxAddItems(Widget combo, const char *const *items, int count)
{
    for (int i = 0; i < count; ++i) {
        XmString s = XmStringCreateLocalized(const_cast<char *>(items[i]));
        XmComboBoxAddItem(combo, s, 0, False);
        XmStringFree(s);
    }
    int n = 0;
    XtVaGetValues(combo, XmNitemCount, &n, nullptr);
    XtVaSetValues(combo, XmNvisibleItemCount, n < 10 ? n : 10, nullptr);
}

void MyComboBoxSelect(Widget combo, int index)
{
    int n = 0;
    XtVaGetValues(combo, XmNitemCount, &n, nullptr);
    if (index < 0 || index >= n)
        return;
    XtVaSetValues(combo, XmNselectedPosition, index, nullptr);
}

int MyComboBoxSelected(Widget combo)
{
    int n = 0, at = 0;
    XtVaGetValues(combo, XmNitemCount, &n, XmNselectedPosition, &at, nullptr);
    return n > 0 ? at : -1;
}

void MyComboBoxSetCallback(Widget combo, MyComboBoxSelectProc proc, XtPointer data)
{
    callbacks[combo] = {proc, data};
}
