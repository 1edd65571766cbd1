// Drop-down lists of fixed choices (MyComboBox): a list of names, the current one shown, and
// the index the user chose reported to a callback. A small layer over Motif's combo box.
#pragma once
#include <X11/Intrinsic.h>

// Called with the chosen entry's index (0 for the first) when the user picks an entry.
using MyComboBoxSelectProc = void (*)(Widget combo, int index, XtPointer data);

// A managed drop-down list named `name` at (x, y), `width` pixels wide, without entries.
Widget MyComboBoxCreate(Widget parent, const char *name, Position x, Position y, Dimension width);
void MyComboBoxAddItems(Widget combo, const char *const *items, int count);
// Shows entry `index` as the current one without calling the callback.
void MyComboBoxSelect(Widget combo, int index);
// The entry shown now, or -1 when the list is empty.
int MyComboBoxSelected(Widget combo);
void MyComboBoxSetCallback(Widget combo, MyComboBoxSelectProc proc, XtPointer data);
